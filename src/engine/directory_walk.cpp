#include "engine/directory_walk.h"
#include "session/message_boxes.h"

namespace nox {

namespace {

// Opens the search of the walk's current level in the current directory.
void SearchLevel(FileSystem& files, DirectoryWalk& walk) {
  const int level = walk.WalkDepth;
  Result<DirSearch> search = files.FindFirst("*.*", DirectoryWalk::kSearchMask);
  walk.Found[level] = search.ok();
  walk.Searches[level] = std::move(search.value);
}

// Moves the walk to the next entry, climbing back up as levels run out;
// false when the root's search is finished. A search that fails for any
// reason counts as finished.
bool NextEntry(FileSystem& files, DirectoryWalk& walk) {
  for (;;) {
    const int level = walk.WalkDepth;
    if (walk.Found[level] && walk.Searches[level].Next() == kErrorSuccess) return true;
    walk.Searches[level].Close();
    walk.Found[level] = false;
    if (level == 0) return false;
    IgnoreError(files.ChangeDir(".."));
    --walk.WalkDepth;
  }
}

}  // namespace

bool StartWalk(FileSystem& files, DirectoryWalk& walk) {
  walk.WalkDepth = 0;
  SearchLevel(files, walk);
  return walk.Found[0];
}

bool NextDirectory(Session& session, DirectoryWalk& walk) {
  FileSystem& files = session.machine.Files();
  // A level whose search found nothing has no entry to look at.
  if (!walk.Found[walk.WalkDepth] && !NextEntry(files, walk)) return false;
  for (;;) {
    const DirSearch& search = walk.Searches[walk.WalkDepth];
    if (search.CurrentIsDirectory()) {
      if (walk.WalkDepth >= DirectoryWalk::kMaxDepth) {
        ShowPlainMessage(session, "Error: Directory error! (>=20)");
        return false;
      }
      const std::string& name = search.CurrentName();
      if (!name.empty() && name.front() != '.' && files.ChangeDir(name) == kErrorSuccess) {
        ++walk.WalkDepth;
        SearchLevel(files, walk);
        return true;
      }
    }
    if (!NextEntry(files, walk)) return false;
  }
}

}  // namespace nox
