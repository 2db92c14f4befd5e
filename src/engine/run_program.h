#pragma once

#include <optional>
#include <string>

#include "platform/shell_execute.h"

namespace nox {

struct Session;

// Whether RunProgram returns at once or once the program has ended.
enum class ProgramWait { NoWait, UntilEnd };

// Starts a program or document through the shell's "open" verb and, when
// `wait` says so, lets events run until it has ended. True when the system
// accepted the start; a refusal shows "Impossible to execute program!..."
// and gives false. The program's exit code is not looked at.
bool RunProgram(Session& session, const std::string& fileName, const std::optional<std::string>& params,
                ShowMode show, ProgramWait wait);

}  // namespace nox
