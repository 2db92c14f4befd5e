#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/emulated/files/host_dir.h"

namespace nox {

// The names of the directories that searches listed last, so that looking
// up a name that is not there needs no second reading of the directory
// while it stays unchanged. A directory counts as unchanged while its
// modification and change times are the same; a listing taken in the
// timestamp tick of the directory's last change is not kept, as a change
// within that tick would leave the times as they were.
class ListingCache {
 public:
  // A listing as (folded name, host name) pairs sorted by folded name.
  using Names = std::vector<std::pair<std::string, std::string>>;
  void Store(const std::string& hostDir, const struct stat& st, Names&& names);

  enum class Answer { Unknown, Missing, Found };
  // Whether the kept listing of a directory holds a name (folded code page
  // 1252), and its host name when it does, from memory alone: Unknown when
  // no listing of it is kept. Unchanged() tells whether the answer holds.
  Answer Peek(const std::string& hostDir, std::string_view name, std::string& hostName) const;
  // Whether a kept listing of a directory still describes it (one stat).
  bool Unchanged(const std::string& hostDir, const HostAnchor& anchor = {}) const;

 private:
  struct Listing {
    std::string hostDir;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
    struct timespec changed {};
    Names names;
  };

  const Listing* Find(const std::string& hostDir) const;

  std::array<Listing, 4> listings_;
  std::size_t next_ = 0;
};

}  // namespace nox
