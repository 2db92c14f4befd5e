#include "platform/drive_links.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host_dir.h"

namespace nox {
namespace {

// Which drive keeps a root that two drives lead to: C:, the system's disk,
// first, then the letters in order.
constexpr std::string_view kPrecedence = "CABDEFGHIJKLMNOPQRSTUVWXYZ";

std::size_t PrecedenceOf(char drive) { return kPrecedence.find(drive); }

// Whether two roots share files: the same directory, or one inside the other.
bool Overlap(const std::string& a, const std::string& b) { return a == b || IsBelow(a, b) || IsBelow(b, a); }

constexpr std::uint32_t kFolderChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

DriveLinks::DriveLinks(std::string machineDir)
    : machineDir_(std::move(machineDir)), dosdevices_(machineDir_ + "/dosdevices") {
  watchFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  OpenFolder();
  if (watchFd_ >= 0) ring_ = std::make_unique<ReadinessRing>(watchFd_);
}

DriveLinks::~DriveLinks() {
  ring_.reset();
  if (folderFd_ >= 0) close(folderFd_);
  if (watchFd_ >= 0) close(watchFd_);
}

void DriveLinks::OpenFolder() {
  if (folderFd_ >= 0) close(folderFd_);
  folderFd_ = open(dosdevices_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  // The watch goes on before anything is read, so no change can slip in
  // between the reading and the watching.
  watch_ = watchFd_ >= 0 ? inotify_add_watch(watchFd_, dosdevices_.c_str(), kFolderChanges) : -1;
  watching_ = watch_ >= 0;
}

bool DriveLinks::FolderMayBeStale() const {
  // A watched folder that is moved away says so at once; one that is
  // deleted says so only once this program lets go of it, but then has no
  // links left.
  if (!watching_) return true;
  struct stat st {};
  return fstat(folderFd_, &st) != 0 || st.st_nlink == 0;
}

bool DriveLinks::MayHaveChanged() {
  if (!watching_) return true;
  if (ring_ && ring_->Usable() && !ring_->Fired()) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(watchFd_, buffer, sizeof buffer);
    if (n <= 0) break;
    changed = true;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // The folder itself went away, or the reports overflowed. A folder
      // replaced earlier reports its end too, under its own watch.
      if ((event->mask & IN_Q_OVERFLOW) ||
          (event->wd == watch_ && (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)))) {
        watching_ = false;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}

bool DriveLinks::CatchUp() {
  const bool changed = MayHaveChanged();
  if (changed) {
    targets_ = {};
    roots_ = {};
  }
  // The watched folder went away: the one made anew is watched instead.
  if (watchFd_ >= 0 && !watching_) OpenFolder();
  return changed;
}

Result<std::string> DriveLinks::Root(char drive) {
  if (drive < 'A' || drive > 'Z') return Failure<std::string>(kErrorPathNotFound);
  const auto index = static_cast<std::size_t>(drive - 'A');
  if (!CatchUp() && !roots_[index].empty()) return Success(roots_[index]);
  Result<std::string> root = LinkTarget(drive);
  if (!root.ok()) return root;
  if (EarlierOverlap(drive, root.value)) return Failure<std::string>(kErrorNotReady);
  if (watching_) roots_[index] = root.value;
  return root;
}

std::optional<char> DriveLinks::SharesFilesWith(char drive) {
  if (drive < 'A' || drive > 'Z') return std::nullopt;
  CatchUp();
  Result<std::string> root = LinkTarget(drive);
  if (!root.ok()) return std::nullopt;
  return EarlierOverlap(drive, root.value);
}

Result<std::string> DriveLinks::LinkTarget(char drive) {
  const auto index = static_cast<std::size_t>(drive - 'A');
  std::string& known = targets_[index];
  if (!known.empty()) return Success(known);
  Result<std::string> target = ReadRoot(drive);
  // A link to nothing is read again each time: its medium may come back
  // without the folder changing. When it does, the drives that give way to
  // it must look again.
  if (target.ok() && watching_) {
    known = target.value;
    for (std::size_t later = PrecedenceOf(drive) + 1; later < kPrecedence.size(); ++later) {
      roots_[static_cast<std::size_t>(kPrecedence[later] - 'A')].clear();
    }
  }
  return target;
}

std::optional<char> DriveLinks::EarlierOverlap(char drive, const std::string& root) {
  // The drives before this one that are usable themselves, in order.
  std::vector<std::pair<char, std::string>> kept;
  for (std::size_t i = 0; i < PrecedenceOf(drive); ++i) {
    const char other = kPrecedence[i];
    Result<std::string> theirs = LinkTarget(other);
    if (!theirs.ok()) continue;
    const bool usable = std::none_of(kept.begin(), kept.end(),
                                     [&](const auto& earlier) { return Overlap(theirs.value, earlier.second); });
    if (!usable) continue;
    if (Overlap(root, theirs.value)) return other;
    kept.emplace_back(other, std::move(theirs.value));
  }
  return std::nullopt;
}

Result<std::string> DriveLinks::ReadRoot(char drive) {
  // Wine names the links in lower case; an upper-case one is taken too.
  char name[3] = {static_cast<char>(drive - 'A' + 'a'), ':', '\0'};
  char target[PATH_MAX];
  ssize_t n = readlinkat(folderFd_, name, target, sizeof target);
  if (n < 0 && errno == ENOENT) {
    name[0] = drive;
    n = readlinkat(folderFd_, name, target, sizeof target);
  }
  if (n < 0 && errno == ENOENT && FolderMayBeStale()) {
    OpenFolder();
    n = readlinkat(folderFd_, name, target, sizeof target);
    if (n < 0 && errno == ENOENT) {
      name[0] = static_cast<char>(drive - 'A' + 'a');
      n = readlinkat(folderFd_, name, target, sizeof target);
    }
  }
  // EINVAL: a plain directory stands for the drive.
  if (n < 0 && errno != EINVAL) return Failure<std::string>(kErrorPathNotFound);
  std::string real = RealHostPath(dosdevices_ + "/" + name);
  if (real.empty()) return Failure<std::string>(kErrorNotReady);
  if (!IsBelow(real, machineDir_)) return Failure<std::string>(kErrorPathNotFound);
  return Success(real);
}

}  // namespace nox
