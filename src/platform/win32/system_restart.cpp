#include "platform/system_restart.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/win32_machine.h"

namespace nox {
namespace {

// Appends "ExitWindowsEx 0x<flags>" to the record file of a test run.
bool Record(unsigned flags, const std::filesystem::path& file) {
  HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  char line[40];
  const int length = std::snprintf(line, sizeof line, "ExitWindowsEx 0x%X\r\n", flags);
  DWORD written = 0;
  const BOOL ok = WriteFile(handle, line, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(handle);
  return ok && written == static_cast<DWORD>(length);
}

// Turns on the shutdown privilege in the process's token, as Windows NT
// requires before a restart. The system judges the request itself.
void EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES privileges = {};
  if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  }
  CloseHandle(token);
}

}  // namespace

bool ExitWindowsEx(Machine& machine, unsigned flags, bool shutdownPrivilegeEnabled) {
  if (machine.System().PlatformId() == kPlatformNt) {
    // Windows NT refuses the request of a program that has not asked for
    // the privilege; Wine would not, so it is refused here.
    if (!shutdownPrivilegeEnabled) return false;
    EnableShutdownPrivilege();
  }
  if (const auto& record = machine.Backend().options.restartRecord) return Record(flags, *record);
  return ::ExitWindowsEx(flags, 0) != FALSE;
}

}  // namespace nox
