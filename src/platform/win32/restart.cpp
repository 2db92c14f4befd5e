/*
 * Prepares and sends a session-end request: EnableShutdownPrivilege adjusts the process token, and
 * RequestExitWindows either asks the system or, in test runs, appends the request to a record
 * file.
 */
#include "platform/win32/restart.h"

#include <windows.h>

#include <cstdio>

namespace nox::win32 {
namespace {

bool Record(unsigned flags, const std::string& file) {
  // OPEN_ALWAYS creates the file when it is missing, and FILE_APPEND_DATA writes each line at its
  // end, so records accumulate.
  HANDLE handle = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  char line[40];
  // For flags 2 the line is "ExitWindowsEx 0x2" plus CR LF; eight hex digits make 26 characters,
  // well within 40.
  const int length = std::snprintf(line, sizeof line, "ExitWindowsEx 0x%X\r\n", flags);
  DWORD written = 0;
  const BOOL ok = WriteFile(handle, line, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(handle);
  // A short write counts as failure.
  return ok && written == static_cast<DWORD>(length);
}

}  // namespace

void EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return;
  TOKEN_PRIVILEGES privileges = {};
  TOKEN_PRIVILEGES previous = {};
  DWORD previousSize = sizeof previous;
  if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, &previous, &previousSize);
  }
  CloseHandle(token);
}

bool RequestExitWindows(unsigned flags, const std::optional<std::string>& recordFile) {
  // With a record file the system is never asked.
  if (recordFile) return Record(flags, *recordFile);
  return ExitWindowsEx(flags, 0) != FALSE;
}

}  // namespace nox::win32
