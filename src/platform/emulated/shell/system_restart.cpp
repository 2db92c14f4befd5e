/*
 * Records a restart request in the machine's logs/restart.log instead of restarting anything. The
 * request is refused under a "refused" fault, and on NT when the shutdown privilege is not
 * enabled.
 */
#include "platform/system_restart.h"

#include "platform/emulated/machine/emulated_machine.h"

#include <fstream>

namespace nox {

bool ExitWindowsEx(Machine& machine, unsigned flags, bool shutdownPrivilegeEnabled) {
  auto fault = machine.Backend().settings.Fault("restart");
  if (fault && *fault == "refused") return false;
  if (machine.System().PlatformId() == kPlatformNt && !shutdownPrivilegeEnabled) return false;
  std::filesystem::create_directories(MachineDir(machine) / "logs");
  std::ofstream log(MachineDir(machine) / "logs" / "restart.log", std::ios::app);
  log << "restart requested, flags " << flags << "\n";
  // Reports whether the stream took the line; opening the logs directory throws instead on
  // failure.
  return static_cast<bool>(log);
}

}  // namespace nox
