#include "platform/win32/system_info.h"

#include <windows.h>

#include "platform/win32/last_error.h"

namespace nox::win32 {

VersionInfo Version() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return {};
  // The Windows 95 family keeps the version in the high word of the build.
  const std::uint32_t build = info.dwPlatformId == VER_PLATFORM_WIN32_NT ? info.dwBuildNumber
                                                                         : (info.dwBuildNumber & 0xFFFF);
  return VersionInfo{static_cast<int>(info.dwPlatformId), info.dwMajorVersion, info.dwMinorVersion, build};
}

Result<std::string> ComputerName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
  DWORD length = sizeof name;
  if (!GetComputerNameA(name, &length)) return Failure<std::string>(LastError());
  return Success(std::string(name, length));
}

std::string WindowsDirectory() {
  char dir[MAX_PATH] = "";
  const UINT length = GetWindowsDirectoryA(dir, sizeof dir);
  return length > 0 && length < sizeof dir ? std::string(dir, length) : std::string();
}

std::string ComSpec() {
  char value[MAX_PATH] = "";
  const DWORD length = GetEnvironmentVariableA("COMSPEC", value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

}  // namespace nox::win32
