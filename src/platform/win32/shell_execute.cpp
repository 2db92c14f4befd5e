#include "platform/shell_execute.h"

#include <windows.h>
#include <shellapi.h>

#include <utility>

#include "platform/machine.h"
#include "platform/win32/last_error.h"

namespace nox {

// The process handle through which the program is watched; closing it
// leaves the program running and nothing of it behind.
struct Process::State {
  HANDLE handle = nullptr;

  ~State() {
    if (handle != nullptr) CloseHandle(handle);
  }
};

Process::Process() = default;

Process::Process(std::unique_ptr<State> state) : state_(std::move(state)) {}

Process::~Process() = default;

Process::Process(Process&& other) noexcept = default;

Process& Process::operator=(Process&& other) noexcept = default;

bool Process::Valid() const { return state_ && state_->handle != nullptr; }

std::uint32_t Process::ExitStatus() {
  DWORD code = 0;
  if (!Valid() || !GetExitCodeProcess(state_->handle, &code)) return 0;
  return code;
}

std::uint32_t Process::Wait() {
  if (!Valid()) return 0;
  WaitForSingleObject(state_->handle, INFINITE);
  return ExitStatus();
}

WaitHandle Process::EndHandle() const {
  if (!Valid()) return kNoWaitHandle;
  return WaitHandle{reinterpret_cast<std::intptr_t>(state_->handle)};
}

Result<Process> ShellExecuteOpen(Machine&, std::string_view file, const std::optional<std::string>& params,
                                 ShowMode show) {
  const std::string fileName(file);
  // The shell would open a folder window for a directory; DOS refuses it.
  const DWORD attributes = GetFileAttributesA(fileName.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Failure<Process>(kErrorAccessDenied);
  }
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  // No box of the shell's own: the caller reports a refusal.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = fileName.c_str();
  info.lpParameters = params ? params->c_str() : nullptr;
  info.nShow = static_cast<int>(show);
  if (!ShellExecuteExA(&info)) return Failure<Process>(win32::LastError());
  auto state = std::make_unique<Process::State>();
  state->handle = info.hProcess;
  return Success(Process(std::move(state)));
}

unsigned WinExec(Machine&, std::string_view commandLine, ShowMode show) {
  std::string line(commandLine);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION started = {};
  // Without an application name the system takes the first word as the
  // program, trying an unquoted path with blanks at each blank.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return error;
    if (error == ERROR_BAD_EXE_FORMAT) return kWinExecBadFormat;
    return error < 32 ? error : kErrorGenFailure;
  }
  // A program without windows is ready at once (the wait fails at once).
  WaitForInputIdle(started.hProcess, kReadyWaitMilliseconds);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return kWinExecStarted;
}

}  // namespace nox
