#pragma once

#include <string>
#include <string_view>

#include "session/session.h"
#include "platform/file_system.h"

namespace nox {

// The directory of the program started as `programPath` (a full DOS path),
// with its trailing backslash: everything up to the last backslash or colon.
std::string SetupDir(std::string_view programPath);

// Dir and Name joined with exactly one backslash; an empty Dir gives "\Name".
std::string AddPathName(std::string_view dir, std::string_view name);

// The drive type of drive number `drive` (0 = A:), as the root "X:\" reports
// it; kDriveNoRootDir for a number that names no letter.
unsigned DriveKind(FileSystem& files, int drive);

// Asks a Yes/No question; true only for Yes (closing the box is No).
bool AskYesNo(Session& session, std::string_view msg);

}  // namespace nox
