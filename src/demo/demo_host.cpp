/*
 * Host-side helpers for the Linux setup programs: creating the bundled demo machine on first use,
 * and inserting or ejecting a drive's medium with any MachineError turned into text.
 */
#include "demo/demo_host.h"

#include <cstdio>

#include "demo/demo_distribution.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"

namespace nox {

void EnsureDemoMachine(const std::filesystem::path& dir, const char* programName) {
  // A dosdevices entry inside dir counts as an existing machine; nothing more is checked.
  if (std::filesystem::exists(dir / "dosdevices")) return;
  std::fprintf(stderr, "%s: creating the demo machine in %s\n", programName, dir.c_str());
  std::filesystem::create_directories(dir.parent_path());
  MachineOptions options;
  options.cdrom = DemoDistribution();
  CreateMachine(dir, options);
}

std::string ChangeMachineMedium(const std::filesystem::path& machineDir, char drive,
                                const std::optional<std::filesystem::path>& hostDir) {
  try {
    if (hostDir) {
      InsertMedium(machineDir, drive, *hostDir);
    } else {
      EjectMedium(machineDir, drive);
    }
  } catch (const MachineError& error) {
    return error.what();
  }
  return {};
}

}  // namespace nox
