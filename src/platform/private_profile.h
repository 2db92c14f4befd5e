#pragma once

#include <string_view>

#include "platform/file_system.h"

namespace nox {

// Writes one entry of an INI file as a private-profile write does: the
// section is made when missing, an existing key is replaced in place, every
// other line stays as it was. 0 or the Win32 error that kept the entry from
// being stored. What a backend guarantees: the file is always the whole old
// or the whole new text (a full disk never leaves it half written).
[[nodiscard]] Win32Error WritePrivateProfileString(FileSystem& files, std::string_view section,
                                                   std::string_view key, std::string_view value,
                                                   std::string_view path);

}  // namespace nox
