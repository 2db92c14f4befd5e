#pragma once

#include <array>
#include <cstdint>

#include "session/session.h"
#include "platform/file_system.h"

namespace nox {

// A depth-first walk of one drive through the process's current directory:
// parent before children, entries in the order the system lists them. One
// directory search is kept open per level, from the root (level 0) down to
// level 20.
struct DirectoryWalk {
  static constexpr int kMaxDepth = 20;
  // Files and directories of every kind, hidden and system ones included.
  static constexpr std::uint32_t kSearchMask = 0x37;

  int WalkDepth = 0;
  std::array<DirSearch, kMaxDepth + 1> Searches;
  // Whether the search of a level has an entry to look at.
  std::array<bool, kMaxDepth + 1> Found{};
};

// Starts a walk at the current directory (a drive's root); false when its
// search finds nothing.
bool StartWalk(FileSystem& files, DirectoryWalk& walk);

// Enters the next directory of the walk, which then is the current
// directory; false when the drive is finished, or when the walk met a
// directory 20 levels down, which it reports and does not go beyond.
bool NextDirectory(Session& session, DirectoryWalk& walk);

}  // namespace nox
