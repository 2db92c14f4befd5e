#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/wait_handle.h"
#include "platform/win32_error.h"

namespace nox {

class Machine;

// Refusals of a start, beside the file errors of win32_error.h.
inline constexpr Win32Error kErrorGenFailure = 31;
inline constexpr Win32Error kErrorBadExeFormat = 193;
// A document whose type has no "open" command.
inline constexpr Win32Error kErrorNoAssociation = 1155;

// What WinExec answers for a started program, and for a file that is not a
// program.
inline constexpr unsigned kWinExecStarted = 33;
inline constexpr unsigned kWinExecBadFormat = 11;

// How long WinExec waits at most for a started program to get ready.
inline constexpr int kReadyWaitMilliseconds = 5000;

// The exit status a process reports while it still runs.
inline constexpr std::uint32_t kStillActive = 259;

// How a started program shows its window (the system's show commands).
enum class ShowMode : int {
  Hide = 0,
  Normal = 1,
  Maximize = 3,
  Minimize = 6,
  MinNoActive = 7,
};

// A started program: the handle through which the setup program watches
// it. Move-only. Dropping the handle leaves the program running; a backend
// makes sure no finished process lingers for it.
class Process {
 public:
  struct State;

  Process();
  explicit Process(std::unique_ptr<State> state);
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // False for a start that gave no process to watch.
  bool Valid() const;
  // kStillActive while the process runs; then its exit code. 0 without a
  // process.
  std::uint32_t ExitStatus();
  // Blocks until the process has ended; its exit status.
  std::uint32_t Wait();
  // Signalled once the process has ended; kNoWaitHandle without a process.
  WaitHandle EndHandle() const;

  State* Backend() { return state_.get(); }
  const State* Backend() const { return state_.get(); }

 private:
  std::unique_ptr<State> state_;
};

// The shell's "open" verb with a process handle asked for: a program file
// (EXE, COM, BAT, PIF) is started, any other file is opened with the
// "shell\open\command" of its type; params are the program's parameters.
// A bare name is looked for in the current directory, the Windows directory
// and its SYSTEM and SYSTEM32 directories; the bare name PROGMAN (or
// PROGMAN.EXE) is always the system's Program Manager. Errors: 2 and 3 not found, 5 a
// directory, kErrorBadExeFormat not a program, kErrorNoAssociation a
// document without an "open" command.
[[nodiscard]] Result<Process> ShellExecuteOpen(Machine& machine, std::string_view file,
                                               const std::optional<std::string>& params, ShowMode show);

// Starts a program by command line: the first word is the program (an
// unquoted path with blanks is tried at each blank), the rest its
// parameters. Returns once the program is ready for requests (waits for
// its input idle), has ended, or kReadyWaitMilliseconds have passed. The
// result is above 31 when the program started; otherwise 2 or 3 (not
// found), kWinExecBadFormat (not a program) or another code below 32.
[[nodiscard]] unsigned WinExec(Machine& machine, std::string_view commandLine, ShowMode show);

}  // namespace nox
