/*
 * Joins a directory and a name into one path, then passes it through Short.
 */
#include "session/path_join.h"

#include "platform/ansi_string.h"

namespace nox {

std::string AddPathName(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // Only adds a backslash when none ends dir: "C:\" with "X" gives "C:\X".
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  return Short(std::move(path));
}

}  // namespace nox
