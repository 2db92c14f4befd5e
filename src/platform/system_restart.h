#pragma once

#include "platform/machine.h"

namespace nox {

inline constexpr unsigned kExitWindowsReboot = 2;

// The system's restart request; true when the system accepted it (every
// program then ends, this one included). On Windows NT the request needs
// the shutdown privilege in the process's token: shutdownPrivilegeEnabled
// says whether the program has asked for it, and a backend whose system
// checks tokens gives the token the privilege first. The emulated machine
// records an accepted request in logs/restart.log at its root, and refuses
// it when machine.ini's [Faults] says restart=refused, and on Windows NT
// without the privilege.
bool ExitWindowsEx(Machine& machine, unsigned flags, bool shutdownPrivilegeEnabled);

}  // namespace nox
