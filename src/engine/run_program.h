#pragma once

#include <optional>
#include <string>

namespace nox {

struct Session;

// Starts a program or document through the shell's "open" verb and, when
// `wait` is set, lets events run until it has ended. True when the system
// accepted the start; a refusal shows "Impossible to execute program!..."
// and gives false. The program's exit code is not looked at.
bool RunProgram(Session& session, const std::string& fileName, const std::optional<std::string>& params, int showCmd,
                bool wait);

}  // namespace nox
