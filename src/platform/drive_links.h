#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/readiness_ring.h"
#include "platform/win32_error.h"

namespace nox {

// The host roots that the machine's drive links (dosdevices/<letter>:)
// lead to. A root is looked up once and kept until the dosdevices folder
// reports a change, so that a run of file services on a drive costs no
// reading of its link, and mostly no system call at all, while the drives
// stay as they are; a medium swapped by relinking is still seen by the very
// next call. Where the host cannot watch the folder, every call reads the
// link again.
class DriveLinks {
 public:
  explicit DriveLinks(std::string machineDir);
  ~DriveLinks();
  DriveLinks(const DriveLinks&) = delete;
  DriveLinks& operator=(const DriveLinks&) = delete;

  // Host root of a drive ('A'..'Z'): kErrorPathNotFound when the machine
  // has no such drive (or it leads out of the machine), kErrorNotReady when
  // its medium is absent or shares files with another drive.
  Result<std::string> Root(char drive);

  // The drive whose files a drive's medium would share: its root is that
  // drive's root, lies inside it or holds it. Such a drive counts as
  // without a medium, so that nothing done to it reaches the other drive.
  // C: keeps its root whatever else leads there; of two other drives, the
  // earlier letter keeps it.
  std::optional<char> SharesFilesWith(char drive);

 private:
  // Whether the folder may have changed since the last call; reading the
  // reports empties them.
  bool MayHaveChanged();
  // Forgets what a change of the folder may have made stale; true when it
  // may have changed.
  bool CatchUp();
  // Whether the open folder may no longer be the dosdevices folder, which
  // may then have been made anew.
  bool FolderMayBeStale() const;
  void OpenFolder();
  Result<std::string> ReadRoot(char drive);
  // Where a drive's link leads, kept like a root.
  Result<std::string> LinkTarget(char drive);
  // The drive before this one in precedence, itself usable, whose root
  // overlaps `root`.
  std::optional<char> EarlierOverlap(char drive, const std::string& root);

  std::string machineDir_;
  std::string dosdevices_;
  int folderFd_ = -1;  // the links are read relative to it
  int watchFd_ = -1;   // inotify reports of the folder; -1 when it cannot be watched
  int watch_ = -1;     // the watch of the folder now open
  bool watching_ = false;
  // Says when watchFd_ has reports, so that no call is needed to find out
  // that it has none.
  std::unique_ptr<ReadinessRing> ring_;
  std::array<std::string, 26> targets_;  // where each link leads; empty: not known
  std::array<std::string, 26> roots_;    // the usable roots among them; empty: not known
};

}  // namespace nox
