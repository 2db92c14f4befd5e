/*
 * Opens a machine directory and builds its backend parts in declaration order: the checked
 * directory, the machine.ini settings, the registry, the file system and the system info. The
 * lambdas rely on this order. The registry's fault hook reads settings, and the file system's
 * drive-type callback reads the registry, which is built before it. Hive and host file-system
 * failures during construction come out as MachineError.
 */
#include "platform/emulated/machine/emulated_machine.h"

#include <cctype>
#include <system_error>

#include "platform/ansi_string.h"
#include "platform/emulated/files/emulated_file_system.h"
#include "platform/emulated/registry/emulated_registry.h"

namespace nox {
namespace {

constexpr const char* kDrivesKey = "Software\\Wine\\Drives";

// The machine directory, once it is known to hold at least drive C:.
std::filesystem::path CheckedMachineDir(std::filesystem::path dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    throw MachineError("no machine directory at " + dir.string());
  }
  // Only drive C:'s link is required; exists() follows the link, so a link to a missing folder
  // also fails.
  if (!std::filesystem::exists(dir / "dosdevices" / "c:", ec)) {
    throw MachineError(dir.string() + " is not a machine: dosdevices/c: is missing");
  }
  return dir;
}

}  // namespace

Machine::Impl::Impl(std::filesystem::path machineDir) try
    : dir(CheckedMachineDir(std::move(machineDir))),
      settings(dir / "machine.ini"),
      registry(std::make_unique<EmulatedRegistry>(dir / "system.reg", dir / "user.reg",
                                                  [this](std::string_view name) { return settings.Fault(name); })),
      files(std::make_unique<EmulatedFileSystem>(
          dir, settings,
          [this](char letter) -> std::string {
            // Drive values are named in lower case, so 'C' looks up the value "c:".
            const std::string name{static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':'};
            // Wine keeps the drive types where its own 64-bit parts look.
            ScopedRegView native(*registry, RegView::Native);
            Result<RegValue> type = registry->GetValue(RegRoot::LocalMachine, kDrivesKey, name);
            return type.ok() ? type.value.Text() : std::string();
          })),
      system(std::make_unique<EmulatedSystemInfo>(*registry)) {
  // Settings that cannot be read are refused at once: running without them
  // would lose a drive's write protection, say.
  if (std::optional<std::string> error = settings.FileError()) {
    throw MachineError((dir / "machine.ini").string() + " cannot be read: " + *error);
  }
} catch (const HiveError& e) {
  throw MachineError(std::string("the machine's registry cannot be read: ") + e.what());
} catch (const std::filesystem::filesystem_error& e) {
  throw MachineError(std::string("the machine cannot be opened: ") + e.what());
}

Machine::Machine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Machine::~Machine() = default;

FileSystem& Machine::Files() { return *impl_->files; }
Registry& Machine::Reg() { return *impl_->registry; }
SystemInfo& Machine::System() { return *impl_->system; }

EmulatedMachine::EmulatedMachine(std::filesystem::path dir)
    : Machine(std::make_unique<Impl>(std::move(dir))) {}

}  // namespace nox
