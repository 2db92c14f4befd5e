#pragma once

#include "platform/machine.h"

namespace nox {

inline constexpr unsigned kExitWindowsReboot = 2;

// The system's restart request. The emulated machine records an accepted
// request in logs/restart.log at its root. It refuses the request when
// machine.ini's [Faults] says restart=refused, and on Windows NT when the
// caller's token does not hold the shutdown privilege.
bool ExitWindowsEx(Machine& machine, unsigned flags, bool shutdownPrivilegeEnabled);

}  // namespace nox
