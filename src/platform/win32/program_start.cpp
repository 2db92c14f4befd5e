/*
 * Starts programs two ways. ShellExecuteOpen uses the shell's open verb and returns a Process that
 * owns the new process's handle. StartByCommandLine uses CreateProcessA and returns only a number,
 * above 31 on success and below 32 on failure. Process closes its handle on destruction and on
 * move assignment, and a moved-from Process holds nullptr.
 */
#include "platform/win32/program_start.h"

#include <shellapi.h>

#include <utility>

#include "platform/win32/last_error.h"

namespace nox::win32 {

Process::~Process() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

Process::Process(Process&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) CloseHandle(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

std::uint32_t Process::ExitStatus() const {
  DWORD code = 0;
  // Having no handle, or a failed query, reads as 0; a process that is still running reports
  // STILL_ACTIVE.
  if (handle_ == nullptr || !GetExitCodeProcess(handle_, &code)) return 0;
  return code;
}

Result<Process> ShellExecuteOpen(std::string_view file, const std::optional<std::string>& params, int showCmd) {
  const std::string fileName(file);
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  // No box of the shell's own: the caller reports a refusal.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = fileName.c_str();
  info.lpParameters = params ? params->c_str() : nullptr;
  info.nShow = showCmd;
  if (!ShellExecuteExA(&info)) return Failure<Process>(LastError());
  // hProcess can be null when the shell handed the file to a program that is already running; the
  // Process then reports 0.
  return Success(Process(info.hProcess));
}

unsigned StartByCommandLine(std::string_view commandLine, int showCmd) {
  std::string line(commandLine);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showCmd);
  PROCESS_INFORMATION started = {};
  // CreateProcessA takes a writable command line, hence the copy in line.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return error;
    if (error == ERROR_BAD_EXE_FORMAT) return kWinExecBadFormat;
    // Other codes below 32 pass through; larger ones become ERROR_GEN_FAILURE (31), so every
    // failure stays below 32.
    return error < 32 ? error : ERROR_GEN_FAILURE;
  }
  // A program without windows is ready at once (the wait fails at once).
  WaitForInputIdle(started.hProcess, kReadyWaitMilliseconds);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return 33;
}

}  // namespace nox::win32
