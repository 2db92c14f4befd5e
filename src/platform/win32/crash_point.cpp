#include "platform/crash_point.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace nox {
namespace {

struct CrashSettings {
  std::string target;
  long occurrence = 1;
  const char* trace = nullptr;
  long reached = 0;
};

CrashSettings& Settings() {
  static CrashSettings settings = [] {
    CrashSettings s;
    if (const char* at = std::getenv("NOX_CRASH_AT")) {
      s.target = at;
      if (const auto sign = s.target.find('@'); sign != std::string::npos) {
        s.occurrence = std::strtol(s.target.c_str() + sign + 1, nullptr, 10);
        s.target.resize(sign);
      }
    }
    s.trace = std::getenv("NOX_CRASH_TRACE");
    return s;
  }();
  return settings;
}

void AppendTraceLine(const char* file, std::string_view name) {
  HANDLE handle = CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  std::string line(name);
  line += '\n';
  // One append of a short line: the trace stays whole even when the
  // process ends right after.
  DWORD written = 0;
  WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(handle);
}

}  // namespace

void CrashPoint(std::string_view name) {
  CrashSettings& s = Settings();
  if (s.trace) AppendTraceLine(s.trace, name);
  if (s.target.empty() || name != s.target) return;
  // Ends the process at once, unwinding nothing, as SIGKILL does.
  if (++s.reached == s.occurrence) TerminateProcess(GetCurrentProcess(), 137);
}

}  // namespace nox
