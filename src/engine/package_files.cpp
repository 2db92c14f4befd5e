/*
 * Decides which diskette files are copied and the name each one gets once installed.
 */
#include "engine/package_files.h"

#include <algorithm>

namespace nox {

bool IsSkippedFile(std::string_view name) {
  return std::find(SkippedFiles.begin(), SkippedFiles.end(), name) != SkippedFiles.end();
}

std::string InstalledName(std::string path) {
  if (!path.empty() && path.back() == '_') path.back() = 'E';
  return path;
}

}  // namespace nox
