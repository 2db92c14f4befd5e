#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win32_error.h"

namespace nox::win32 {

// The drive type of a root path ("A:\"), as the system reports it:
// 1 no such root, 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk.
unsigned DriveType(std::string_view root);

// Free bytes on a drive ('A'..'Z') for this user. Uses GetDiskFreeSpaceExA
// where the system has it (not the first Windows 95), else
// GetDiskFreeSpaceA, whose figure stops near 2 GB.
[[nodiscard]] Result<std::uint64_t> FreeSpace(char drive);

// The 8.3 form of an existing path, in the system's own short names.
[[nodiscard]] Result<std::string> ShortPath(std::string_view path);

}  // namespace nox::win32
