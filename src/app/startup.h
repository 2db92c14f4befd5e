#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/session.h"

namespace nox {

// OsKind and OsName of the running system, from the platform id of the
// version query: the Windows 95 family, Windows NT, or any other platform
// (kind 0, no name).
void DetectOs(Session& session);

// Everything the program does before its first window: the application
// title emptied, start-up files that a killed run left missing put back,
// the system detected, SetupDir taken from the DOS path the
// program was started as, the parameters kept, and the configuration files
// loaded with the options in force derived from OPTIONS.CFG. The windows
// are created next, in the order background, agreement, progress, wizard.
void StartUp(Session& session, std::string_view programPath,
             std::vector<std::string> parameters);

}  // namespace nox
