#pragma once

#include <string_view>

#include "platform/win32_error.h"

namespace nox::win32 {

// Writes one entry of an INI file through the system's private-profile
// service (WritePrivateProfileStringA): the section is made when missing and
// an existing key is replaced.
[[nodiscard]] Win32Error WriteProfileEntry(std::string_view section, std::string_view key, std::string_view value,
                                           std::string_view path);

}  // namespace nox::win32
