#include "platform/win32/private_profile.h"

#include <windows.h>

#include <string>

#include "platform/win32/last_error.h"

namespace nox::win32 {

Win32Error WriteProfileEntry(std::string_view section, std::string_view key, std::string_view value,
                             std::string_view path) {
  const BOOL written = WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                                  std::string(value).c_str(), std::string(path).c_str());
  return written ? kErrorSuccess : LastError();
}

}  // namespace nox::win32
