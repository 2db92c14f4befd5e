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
  return Success(Process(info.hProcess));
}

unsigned StartByCommandLine(std::string_view commandLine, int showCmd) {
  return WinExec(std::string(commandLine).c_str(), static_cast<UINT>(showCmd));
}

}  // namespace nox::win32
