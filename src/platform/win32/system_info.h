#pragma once

#include <cstdint>
#include <string>

#include "platform/win32_error.h"

namespace nox::win32 {

// What the version query reports.
struct VersionInfo {
  int platformId = 0;  // 0 Win32s, 1 Windows 95 family, 2 Windows NT
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
};

VersionInfo Version();
[[nodiscard]] Result<std::string> ComputerName();
std::string WindowsDirectory();
// The COMSPEC environment variable; empty when it is not set.
std::string ComSpec();

}  // namespace nox::win32
