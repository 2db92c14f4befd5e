#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32_error.h"

namespace nox::win32 {

enum class RegRoot { LocalMachine, CurrentUser, ClassesRoot };

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegDword = 4;

// A value as an ANSI program reads it: REG_SZ text with its terminating
// zero byte, REG_DWORD four bytes little-endian, other types their bytes.
struct RegData {
  std::uint32_t type = kRegSz;
  std::string bytes;

  static RegData String(std::string_view text);
  static RegData Dword(std::uint32_t value);
};

// The system registry through advapi32. Key names are relative to the root;
// an empty value name is the key's default value. Errors are the system's
// codes (2 for a missing key or value).
bool KeyExists(RegRoot root, std::string_view key);
// Creates a key and any missing parents; an existing key is fine.
[[nodiscard]] Win32Error CreateKey(RegRoot root, std::string_view key);
[[nodiscard]] Result<RegData> GetValue(RegRoot root, std::string_view key, std::string_view name);
// The key must exist.
[[nodiscard]] Win32Error SetValue(RegRoot root, std::string_view key, std::string_view name, const RegData& value);
[[nodiscard]] Win32Error DeleteValue(RegRoot root, std::string_view key, std::string_view name);
// Deletes a key with all its subkeys: Windows NT's RegDeleteKey refuses a
// key that has any, so they go first, deepest first.
[[nodiscard]] Win32Error DeleteKey(RegRoot root, std::string_view key);
std::vector<std::string> SubKeys(RegRoot root, std::string_view key);
// The names of a key's values; the default value's name is empty.
std::vector<std::string> ValueNames(RegRoot root, std::string_view key);

}  // namespace nox::win32
