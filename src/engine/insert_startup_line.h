#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace nox {

// The work file that receives the new content of a start-up file.
inline constexpr const char* kTempStartupFile = "C:\\$INSTMP$.###";

// Letters A..Z, a..z and digits: everything else separates words.
bool IsWordChar(char c);

// Whether a line of the old start-up file stays: a line is dropped when it
// starts the program ProgramWord, unless its first word is REM, PATH, ECHO
// or SET. A word followed by a backslash names a directory and is ignored.
bool KeepStartupLine(std::string_view line, std::string_view ProgramWord);

// Puts NewLine at the top of FileName, drops every other line that starts
// the same program, and keeps the previous content under BackupName.
// Nothing is reported. Each file is replaced in one step by a work file
// written whole: the backup first, then the start-up file, which is thus at
// every instant its whole old or whole new content, and is rewritten only
// when it was read to its end and its backup is made. A FileName that does
// not exist becomes an empty file, and BackupName is then left as it is.
void InsertStartupLine(FileSystem& files, const std::string& FileName,
                       const std::string& BackupName, const std::string& ProgramWord,
                       const std::string& NewLine);

}  // namespace nox
