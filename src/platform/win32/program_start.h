#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32_error.h"

namespace nox::win32 {

// The exit status a process reports while it still runs.
inline constexpr std::uint32_t kStillActive = STILL_ACTIVE;

// A started program: the handle through which the setup program watches it.
// Move-only; dropping it leaves the program running.
class Process {
 public:
  Process() = default;
  explicit Process(HANDLE handle) : handle_(handle) {}
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // False for a start that gave no process to watch (a document opened by
  // a program that was already running, for instance).
  bool Valid() const { return handle_ != nullptr; }
  HANDLE Handle() const { return handle_; }
  // kStillActive while it runs, then its exit code; 0 without a process.
  std::uint32_t ExitStatus() const;

 private:
  HANDLE handle_ = nullptr;
};

// The shell's "open" verb (ShellExecuteExA with SEE_MASK_NOCLOSEPROCESS):
// starts a program, or opens a document with the program its type names.
// Errors: 2 and 3 not found, 193 not a program, 1155 a document without
// association, and the others the shell reports.
[[nodiscard]] Result<Process> ShellExecuteOpen(std::string_view file, const std::optional<std::string>& params,
                                               int showCmd);

// How long a start by command line waits at most for the program to get
// ready for requests.
inline constexpr DWORD kReadyWaitMilliseconds = 5000;
// What a start by command line answers for a file that is not a program.
inline constexpr unsigned kWinExecBadFormat = 11;

// Starts a program by command line, as WinExec does (the first word is the
// program, looked for as the system looks for programs), and returns once
// it waits for input, has ended, or kReadyWaitMilliseconds have passed.
// Above 31 when it started; otherwise 2 or 3 (not found),
// kWinExecBadFormat (not a program) or another code below 32.
unsigned StartByCommandLine(std::string_view commandLine, int showCmd);

}  // namespace nox::win32
