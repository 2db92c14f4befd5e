#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win32_error.h"

namespace nox::win32 {

// The file services that act on a name rather than an open file. Paths are
// ANSI paths as the system takes them; results are the system's own codes.
[[nodiscard]] Result<std::uint32_t> GetAttributes(std::string_view path);
[[nodiscard]] Win32Error SetAttributes(std::string_view path, std::uint32_t attributes);
[[nodiscard]] Win32Error DeleteFile(std::string_view path);
// Renames or moves a file or directory; an existing target is refused.
[[nodiscard]] Win32Error Rename(std::string_view from, std::string_view to);
[[nodiscard]] Win32Error MakeDir(std::string_view path);
[[nodiscard]] Win32Error RemoveDir(std::string_view path);
// Changes the process's current directory (and with it the current drive).
[[nodiscard]] Win32Error ChangeDir(std::string_view path);
std::string CurrentDir();

}  // namespace nox::win32
