/*
 * Answers SystemInfo queries straight from the Win32 API on each call; Impl stays empty and
 * nothing is cached.
 */
#include <utility>

#include "platform/win32/last_error.h"
#include "platform/win32/services.h"

namespace nox {

// The system answers every query itself.
struct SystemInfo::Impl {};

namespace win32 {

std::unique_ptr<SystemInfo> MakeSystemInfo() {
  return std::make_unique<SystemInfo>(std::make_unique<SystemInfo::Impl>());
}

}  // namespace win32

namespace {

std::string SystemDirectory() {
  char dir[MAX_PATH] = "";
  const UINT length = GetSystemDirectoryA(dir, sizeof dir);
  // A return of the buffer size or more is the size needed, so a path that does not fit yields an
  // empty string.
  return length > 0 && length < sizeof dir ? std::string(dir, length) : std::string();
}

}  // namespace

SystemInfo::SystemInfo(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SystemInfo::~SystemInfo() = default;

int SystemInfo::PlatformId() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  // A failed version query is taken as Win32s.
  if (!GetVersionExA(&info)) return kPlatformWin32s;
  return static_cast<int>(info.dwPlatformId);
}

Result<std::string> SystemInfo::ComputerName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
  DWORD length = sizeof name;
  if (!GetComputerNameA(name, &length)) return Failure<std::string>(win32::LastError());
  // length comes back as the count of characters without the terminating zero.
  return Success(std::string(name, length));
}

std::string SystemInfo::WindowsDirectory() {
  char dir[MAX_PATH] = "";
  const UINT length = GetWindowsDirectoryA(dir, sizeof dir);
  std::string windows = length > 0 && length < sizeof dir ? std::string(dir, length) : std::string("C:\\WINDOWS");
  // A Windows directory at a drive's root comes with its backslash.
  if (windows.size() > 3 && windows.back() == '\\') windows.pop_back();
  return windows;
}

std::string SystemInfo::ComSpec() {
  char value[MAX_PATH] = "";
  const DWORD length = GetEnvironmentVariableA("COMSPEC", value, sizeof value);
  if (length > 0 && length < sizeof value) {
    char expanded[MAX_PATH] = "";
    const DWORD expandedLength = ExpandEnvironmentStringsA(value, expanded, sizeof expanded);
    // The expanded length counts the terminating zero, hence <= rather than <; an expansion that
    // does not fit falls back to the raw value.
    if (expandedLength > 0 && expandedLength <= sizeof expanded) return expanded;
    return std::string(value, length);
  }
  // Without the variable: the system's own interpreter.
  if (PlatformId() == kPlatformNt) return SystemDirectory() + "\\CMD.EXE";
  return "C:\\COMMAND.COM";
}

}  // namespace nox
