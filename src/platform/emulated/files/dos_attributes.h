#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32_error.h"

namespace nox {

// The DOS attributes of a host file are kept in its extended attribute
// user.DOSATTRIB as "0x%x" text, the form Samba and Wine use. A file
// without it is an ordinary archived file (0x20). Read-only is also shown
// by the host: a file without any write permission bit is read-only, and
// setting or clearing the attribute changes those bits.
inline constexpr const char* kDosAttribName = "user.DOSATTRIB";

// The "0x%x" text and back; nullopt for text that is not such a value.
std::string FormatDosAttrib(std::uint32_t attributes);
std::optional<std::uint32_t> ParseDosAttrib(std::string_view text);

// The attributes of a host file whose (followed) stat is given.
std::uint32_t ReadDosAttributes(const std::string& hostPath, const struct stat& st);

// Stores read-only, hidden, system and archive; the directory bit comes
// from the file itself. umask decides which write bits return when
// read-only is cleared.
Win32Error WriteDosAttributes(const std::string& hostPath, const struct stat& st,
                              std::uint32_t attributes, mode_t umask);

// Forgets the stored attributes (the file reads as archived again).
void ClearDosAttributes(int fd);

}  // namespace nox
