#pragma once

#include <string_view>

#include "platform/file_system.h"

// The Windows headers name the system's own service by the routine's name.
#ifdef WritePrivateProfileString
#undef WritePrivateProfileString
#endif

namespace nox {

// What a left-over work file of an INI file ("<file>$") came to.
enum class ProfileRecovery { NothingLeft, FileRestored, WorkFileDiscarded };

// Deals with the work file that a write killed half-way left beside an INI
// file: one found without its INI file was written whole and takes its
// place; one found beside the INI file may be cut short and is removed, as
// the INI file then still holds its whole old text.
ProfileRecovery RecoverPrivateProfile(FileSystem& files, std::string_view path);

// Writes one entry of an INI file as a private-profile write does: the
// section is made when missing, an existing key is replaced in place, every
// other line stays as it was. The new text is written whole to the work file
// "<file>$", which then replaces the INI file in one step, so that the file
// is at every instant its whole old or whole new text. A missing file is
// first made empty, so that a work file never exists without its INI file.
// A left-over work file is dealt with first (RecoverPrivateProfile). 0 or
// the Win32 error that kept the entry from being stored.
[[nodiscard]] Win32Error WritePrivateProfileString(FileSystem& files, std::string_view section,
                                                   std::string_view key, std::string_view value,
                                                   std::string_view path);

}  // namespace nox
