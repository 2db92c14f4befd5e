#pragma once

#include <string>

#include "platform/win32_error.h"

namespace nox {

class Registry;

// Windows platform ids of the version query.
inline constexpr int kPlatformWin32s = 0;
inline constexpr int kPlatformWindows = 1;  // Windows 95 family
inline constexpr int kPlatformNt = 2;

// The system queries of the emulated machine, answered from the registry as
// Wine keeps them: HKCU\Software\Wine "Version" for the platform, the
// computer name, the Windows directory and COMSPEC.
class SystemInfo {
 public:
  explicit SystemInfo(Registry& registry);

  int PlatformId();
  Result<std::string> ComputerName();
  std::string WindowsDirectory();
  // The command interpreter, with %SystemRoot%-style references expanded.
  std::string ComSpec();

 private:
  Registry& registry_;
};

}  // namespace nox
