#pragma once

#include <string>
#include <string_view>

#include "platform/win32_error.h"

namespace nox {

class FileSystem;
class SystemInfo;

// A name without drive or directory ("MACREMOV.DOT", "NOTEPAD").
bool IsBareName(std::string_view name);
// The extension of a file name, upper case, without its dot ("" for none).
std::string ExtensionOf(std::string_view name);
// EXE, COM, BAT and PIF files are programs; anything else is a document.
bool IsProgramFile(std::string_view name);

// Finds the file a program or document name stands for, as the system
// looks for it: a name with a drive or directory is taken as it is (from
// the current directory when relative); a bare name is looked for in the
// current directory, then in the Windows directory and its SYSTEM and
// SYSTEM32 directories. A name without extension is tried as it is, then
// with .COM, .EXE, .BAT and .PIF. The result is the file's full DOS path;
// errors are 2 (no such file), 3 (no such directory) and 5 (a directory).
Result<std::string> LocateFile(FileSystem& files, SystemInfo& system, std::string_view name);

}  // namespace nox
