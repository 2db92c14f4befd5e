/*
 * Provides path helpers for the setup program's own directory and for drive types.
 */
#include "engine/path_routines.h"

#include "platform/ansi_string.h"

namespace nox {

std::string SetupDir(std::string_view programPath) {
  // "A:\SETUP.EXE" gives "A:\", "B:SETUP.EXE" gives "B:", and a bare name gives "".
  const std::size_t cut = programPath.find_last_of("\\:");
  if (cut == std::string_view::npos) return "";
  return Short(std::string(programPath.substr(0, cut + 1)));
}

unsigned DriveKind(FileSystem& files, int drive) {
  constexpr int kLetters = 26;
  if (drive < 0 || drive >= kLetters) return kDriveNoRootDir;
  const std::string root{static_cast<char>('A' + drive), ':', '\\'};
  return files.DriveType(root);
}

}  // namespace nox
