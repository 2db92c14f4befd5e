#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace nox {

// Splits DOS text into lines as the Pascal text reader does: a line ends at
// CR, LF or CR LF; a Ctrl-Z ends the text and nothing after it counts; each
// line is kept to its first 255 characters, the rest of it skipped.
std::vector<std::string> SplitTextLines(std::string_view text);

// Reads a whole file. Fails when it cannot be opened or a read fails
// before its end.
Result<std::string> ReadWholeFile(FileSystem& files, std::string_view path);

// Creates (or replaces) a file holding exactly these bytes. Fails when the
// file cannot be created or written whole.
[[nodiscard]] Win32Error WriteWholeFile(FileSystem& files, std::string_view path, std::string_view bytes);

// Reads a whole text file into lines. Fails (and gives no lines) when the
// file cannot be opened or a read fails before its end.
Result<std::vector<std::string>> ReadTextLines(FileSystem& files, std::string_view path);

// Creates (or replaces) a text file holding the lines, each ended by CR LF.
// Fails when the file cannot be created or written whole.
[[nodiscard]] Win32Error WriteTextLines(FileSystem& files, std::string_view path,
                          const std::vector<std::string>& lines);

}  // namespace nox
