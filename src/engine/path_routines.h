#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "session/message_boxes.h"
#include "session/path_join.h"

namespace nox {

// The directory of the program started as `programPath` (a full DOS path),
// with its trailing backslash: everything up to the last backslash or colon.
std::string SetupDir(std::string_view programPath);

// The drive type of drive number `drive` (0 = A:), as the root "X:\" reports
// it; kDriveNoRootDir for a number that names no letter.
unsigned DriveKind(FileSystem& files, int drive);

}  // namespace nox
