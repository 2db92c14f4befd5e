#pragma once

#include "session/session.h"

namespace nox {

// Gives the current process's token the shutdown privilege, which Windows
// NT asks of a program that restarts the computer. Nothing is reported.
void EnableShutdownPrivilege(Session& session);

}  // namespace nox
