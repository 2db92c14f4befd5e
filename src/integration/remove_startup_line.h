#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace nox {

inline constexpr const char* kAutoexecBat = "C:\\AUTOEXEC.BAT";
inline constexpr const char* kAutoexecNow = "C:\\AUTOEXEC.NOW";

// The command word of a start-up line: the text after its last backslash,
// in capitals, up to its first blank.
std::string CommandWord(std::string_view line);

// Removes from C:\AUTOEXEC.BAT every line whose command word is
// programName (such as "ZAZUZUD.EXE"), through the work file
// C:\AUTOEXEC.NOW. Nothing is reported. AUTOEXEC.BAT is replaced, in one
// step, only when it was read to its end and the work file was written
// whole, so that it is at every instant its whole old or whole new content.
// A missing AUTOEXEC.BAT becomes an empty one.
void RemoveStartupLine(FileSystem& files, const std::string& programName);

}  // namespace nox
