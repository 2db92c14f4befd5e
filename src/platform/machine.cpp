#include "platform/machine.h"

#include <cctype>
#include <system_error>

#include "platform/ansi_string.h"

namespace nox {
namespace {

constexpr const char* kDrivesKey = "Software\\Wine\\Drives";

// The machine directory, once it is known to hold at least drive C:.
std::filesystem::path CheckedMachineDir(std::filesystem::path dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    throw MachineError("no machine directory at " + dir.string());
  }
  if (!std::filesystem::exists(dir / "dosdevices" / "c:", ec)) {
    throw MachineError(dir.string() + " is not a machine: dosdevices/c: is missing");
  }
  return dir;
}

}  // namespace

Machine::Machine(std::filesystem::path dir) try
    : dir_(CheckedMachineDir(std::move(dir))),
      settings_(dir_ / "machine.ini"),
      registry_(dir_ / "system.reg", dir_ / "user.reg",
                [this](std::string_view name) { return settings_.Fault(name); }),
      files_(dir_, settings_,
             [this](char letter) -> std::string {
               const std::string name{static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':'};
               // Wine keeps the drive types where its own 64-bit parts look.
               ScopedRegView native(registry_, RegView::Native);
               Result<RegValue> type = registry_.GetValue(RegRoot::LocalMachine, kDrivesKey, name);
               return type.ok() ? type.value.Text() : std::string();
             }),
      system_(registry_) {
  // Settings that cannot be read are refused at once: running without them
  // would lose a drive's write protection, say.
  if (std::optional<std::string> error = settings_.FileError()) {
    throw MachineError((dir_ / "machine.ini").string() + " cannot be read: " + *error);
  }
} catch (const HiveError& e) {
  throw MachineError(std::string("the machine's registry cannot be read: ") + e.what());
} catch (const std::filesystem::filesystem_error& e) {
  throw MachineError(std::string("the machine cannot be opened: ") + e.what());
}

}  // namespace nox
