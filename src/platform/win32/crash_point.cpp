#include "platform/crash_point.h"

#include <windows.h>

namespace nox {

void AppendCrashTraceLine(const char* file, std::string_view line) {
  HANDLE handle = CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  // One append of a short line.
  DWORD written = 0;
  WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(handle);
}

void KillThisProcess() {
  // Ends the process at once, unwinding nothing, as SIGKILL does.
  TerminateProcess(GetCurrentProcess(), 137);
  ExitProcess(137);
}

}  // namespace nox
