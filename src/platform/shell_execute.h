#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "platform/win32_error.h"

namespace nox {

class Machine;

// A document whose type has no "open" command.
inline constexpr Win32Error kErrorNoAssociation = 1155;
// What WinExec answers for a started program, and for a file that is not a
// program.
inline constexpr unsigned kWinExecStarted = 33;
inline constexpr unsigned kWinExecBadFormat = 11;

// How long WinExec waits at most for a started program to get ready.
inline constexpr int kReadyWaitMilliseconds = 5000;

// Every started program finds its surroundings in its environment:
//   NOXWALL_MACHINE  the machine directory (host path)
//   NOXWALL_PROGRAM  its own full DOS path
//   NOXWALL_CWD      the DOS current directory it was started in
//   NOXWALL_SHOW     the window mode asked for (1 normal, 6 minimized, ...)
//   NOXWALL_BIN      the directory of the setup program's own binaries
//                    (inherited when already set, so that programs started
//                    by a started program find the same ones)
// Texts go to the host in UTF-8; parameters are split as a Windows program
// splits its command line, and the host working directory is that of the
// DOS current directory.

// The shell's "open" verb. A program file (EXE, COM, BAT, PIF) is started:
// one that begins with "#!" through that interpreter line, a Windows
// executable (beginning with "MZ") through wine with WINEPREFIX set to the
// machine when wine is installed; anything else is refused with
// kErrorBadExeFormat. Any other file is a document: its extension's class
// in HKEY_CLASSES_ROOT gives the "shell\open\command" whose %1 (or %L)
// becomes the document's full path and %* the parameters, and the program
// of that command is started in the same way; no command gives
// kErrorNoAssociation. A name is looked for as LocateFile says, except the
// bare name PROGMAN (or PROGMAN.EXE): that is always the machine's Program
// Manager, our noxwall-progman peer, whatever program of that name the
// machine holds.
Result<Process> ShellExecuteOpen(Machine& machine, std::string_view file, const std::optional<std::string>& params,
                                 int showCmd);

// Starts a program by command line: the first word is the program (looked
// for as ShellExecuteOpen says; an unquoted path with blanks is tried at each
// blank), the rest its parameters. Returns once the program is ready for
// requests (it closes the descriptor named by NOXWALL_READY_FD), has ended,
// or kReadyWaitMilliseconds have passed. The result is above 31 when the
// program started; otherwise 2 or 3 (not found), kWinExecBadFormat (not a
// program) or another error code below 32.
unsigned WinExec(Machine& machine, std::string_view commandLine, int showCmd);

}  // namespace nox
