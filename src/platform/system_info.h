#pragma once

#include <memory>
#include <string>

#include "platform/win32_error.h"

namespace nox {

// Windows platform ids of the version query.
inline constexpr int kPlatformWin32s = 0;
inline constexpr int kPlatformWindows = 1;  // Windows 95 family
inline constexpr int kPlatformNt = 2;

// The system queries. None of them fails but the computer name's.
class SystemInfo {
 public:
  struct Impl;

  explicit SystemInfo(std::unique_ptr<Impl> impl);
  ~SystemInfo();
  SystemInfo(const SystemInfo&) = delete;
  SystemInfo& operator=(const SystemInfo&) = delete;

  // The version query's platform id: one of kPlatform....
  int PlatformId();
  Result<std::string> ComputerName();
  // Without a trailing backslash ("C:\WINDOWS").
  std::string WindowsDirectory();
  // The command interpreter (COMSPEC), with %SystemRoot%-style references
  // expanded.
  std::string ComSpec();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace nox
