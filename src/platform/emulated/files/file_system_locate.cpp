/*
 * Turns DOS paths into host paths for the emulated file system, and keeps the state this needs:
 * the current directory of each drive and of a UNC share, a small ring of recently located
 * directories, and a usage record per drive. Locate parses a path and makes it absolute. LocateAt
 * then resolves it name by name with FindChild, starting from the longest prefix that a current or
 * recent directory already knows. A resolved directory goes into the recent ring, so later
 * look-ups below it skip the names already matched. Writers are flushed at the start of each
 * look-up and when the object is destroyed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ansi_string.h"
#include "platform/emulated/files/file_system_impl.h"

namespace nox {
namespace {

// Counts the leading names that the two lists share, each pair matched exactly or by SameText; for
// example {A, B, C} and {A, B, D} give 2.
std::size_t CommonPrefix(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t k = 0;
  while (k < a.size() && k < b.size() && (a[k] == b[k] || SameText(a[k], b[k]))) ++k;
  return k;
}

}  // namespace

// Maps a host errno to a Win32 error; any code not listed, EACCES and EPERM among them, becomes
// kErrorAccessDenied.
Win32Error ErrorFromErrno(int error) {
  switch (error) {
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EROFS: return kErrorWriteProtect;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case EEXIST: return kErrorAlreadyExists;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EXDEV: return kErrorNotSameDevice;
    case EIO: return kErrorReadFault;
    default: return kErrorAccessDenied;
  }
}

FileSystem::Impl::Impl(std::filesystem::path dir, MachineIni& ini,
                       std::function<std::string(char)> typeName)
    : settings(ini), driveTypeName(std::move(typeName)) {
  // The machine directory is made absolute and normalized, and trailing slashes are dropped except
  // for a lone "/". Links are then resolved; if that fails, the unresolved absolute path is used.
  std::string absolute = std::filesystem::absolute(dir).lexically_normal().string();
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  machineDir = RealHostPath(absolute);
  if (machineDir.empty()) machineDir = absolute;
  links = std::make_unique<DriveLinks>(machineDir);
  // The descriptor serves as the anchor for *at calls. When open fails, machineFd stays negative
  // and the destructor skips close.
  machineFd = open(machineDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  // umask can only be read by setting it, so the mask is set to 022 and at once restored, and the
  // old value is kept.
  umask = ::umask(022);
  ::umask(umask);
  // Each slot gets the letter 'A' plus its index, so index 2 is 'C', and a usage record of its
  // own.
  for (std::size_t i = 0; i < driveDirs.size(); ++i) {
    driveDirs[i].dos.drive = static_cast<char>('A' + i);
    usage[i] = std::make_shared<DriveUsage>();
  }
}

FileSystem::Impl::~Impl() {
  writers->FlushAll();
  if (machineFd >= 0) close(machineFd);
}

// The UNC current directory wins while it is set; otherwise the current drive's directory is used.
const DosLocation& FileSystem::Impl::Current() const {
  return currentIsUnc ? uncDir.dos : CurrentOf(currentDrive);
}

// drive must be an uppercase letter within driveDirs; 'C' gives index 2.
const DosLocation& FileSystem::Impl::CurrentOf(char drive) const {
  return driveDirs[static_cast<std::size_t>(drive - 'A')].dos;
}

Result<std::string> FileSystem::Impl::DriveRoot(char drive) { return links->Root(drive); }

// A drive root comes from the drive links. A share root comes from the settings with links
// followed, and fails with kErrorBadNetPath when the share is not configured or its directory
// cannot be resolved.
Result<std::string> FileSystem::Impl::RootOf(const DosLocation& location) {
  if (!location.IsUnc()) return DriveRoot(location.drive);
  auto dir = settings.Share(location.server, location.share);
  if (!dir) return Failure<std::string>(kErrorBadNetPath);
  std::string real = RealHostPath(dir->string());
  if (real.empty()) return Failure<std::string>(kErrorBadNetPath);
  return Success(real);
}

// Parse errors pass through unchanged; the parsed path is made absolute by Absolute, which is
// handed this object.
Result<DosLocation> FileSystem::Impl::AbsoluteOf(std::string_view path, bool wildcardLast) {
  auto parsed = ParseDosPath(path, wildcardLast);
  if (!parsed.ok()) return Failure<DosLocation>(parsed.error);
  return Success(Absolute(parsed.value, *this));
}

Result<Located> FileSystem::Impl::Locate(std::string_view path) {
  auto location = AbsoluteOf(path);
  if (!location.ok()) return Failure<Located>(location.error);
  return LocateAt(location.value);
}

// Only the last name may be missing; the result then has exists false and a host path built from
// the name as given. If a known prefix proves stale, the walk is run once more from the root.
Result<Located> FileSystem::Impl::LocateAt(const DosLocation& location, bool checkKnown) {
  writers->FlushAll();
  auto root = RootOf(location);
  if (!root.ok()) return Failure<Located>(root.error);
  if (!location.IsUnc()) UsageOf(location.drive)->valid = false;
  // A root that cannot be reached reads as a drive that is not ready, or as a bad network path for
  // a share.
  const Win32Error rootGone = location.IsUnc() ? kErrorBadNetPath : kErrorNotReady;
  const HostBounds bounds = BoundsOf(root.value);
  const std::vector<std::string>& parts = location.parts;
  const std::size_t n = parts.size();

  std::size_t cached = 0;
  // cached receives the number of leading names taken from wd.
  const WorkingDir* wd = KnownPrefix(location, root.value, cached);

  // There are at most two passes. The increment clears cached, so the second pass starts at the
  // root.
  for (int attempt = 0; attempt < 2; ++attempt, cached = 0) {
    Located out;
    out.root = root.value;
    out.dos.drive = location.drive;
    out.dos.server = location.server;
    out.dos.share = location.share;
    out.dos.parts.reserve(n);
    out.hostNames.reserve(n);
    std::string host = root.value;
    if (cached > 0) {
      const auto count = static_cast<std::ptrdiff_t>(cached);
      out.dos.parts.assign(wd->dos.parts.begin(), wd->dos.parts.begin() + count);
      out.hostNames.assign(wd->hostNames.begin(), wd->hostNames.begin() + count);
      // HostPrefix gives the host path of the first cached names without another look-up.
      host = HostPrefix(*wd, cached);
    }
    // Every name is already known. For example, C:\DOS\BIN with the current directory C:\DOS\BIN
    // gives cached = n = 2.
    if (cached == n) {
      out.parent = n == 0 ? host : HostPrefix(*wd, n - 1);
      out.host = std::move(host);
      // With checkKnown false, a known non-empty prefix is taken as an existing directory without
      // a stat.
      if (!checkKnown && cached > 0) {
        out.exists = true;
        out.st.st_mode = S_IFDIR;
        return Success(std::move(out));
      }
      // Stat follows links. On failure a known prefix is dropped and the walk is retried, while a
      // bare root counts as gone.
      if (Anchor().Stat(out.host, &out.st, true) == 0) {
        out.exists = true;
        return Success(std::move(out));
      }
      if (cached > 0) continue;
      return Failure<Located>(rootGone);
    }
    bool restart = false;
    for (std::size_t i = cached; i < n; ++i) {
      HostChild child = FindChild(host, parts[i], bounds, &listings, Anchor());
      // The directory being searched has vanished. A stale prefix leads to a retry; otherwise the
      // root (i = 0) or a parent is missing.
      if (child.status == ChildStatus::DirMissing) {
        if (cached > 0) {
          restart = true;
          break;
        }
        return Failure<Located>(i == 0 ? rootGone : kErrorPathNotFound);
      }
      const bool found = child.status == ChildStatus::Found;
      // Every name but the last must be an existing directory that is not blocked.
      if (i + 1 < n) {
        if (!found || child.blocked || !S_ISDIR(child.st.st_mode)) {
          return Failure<Located>(kErrorPathNotFound);
        }
      } else {
        // For the last name, absence is no failure; blocked marks a link that is dangling or leads
        // out of bounds.
        out.parent = host;
        out.exists = found && !child.blocked;
        out.blocked = found && child.blocked;
        if (found) out.st = child.st;
      }
      // A found name takes its stored spelling and host name; a missing last name keeps the
      // spelling given, converted to UTF-8 for the host.
      out.dos.parts.push_back(found ? std::move(child.name) : parts[i]);
      out.hostNames.push_back(found ? std::move(child.hostName) : Utf8FromAnsi(parts[i]));
      host = JoinHost(host, out.hostNames.back());
    }
    if (restart) continue;
    out.host = std::move(host);
    // The result is remembered only when the prefix did not come from a current directory.
    if (!IsCurrentDir(wd)) Remember(out, cached);
    return Success(std::move(out));
  }
  // Reached only when both passes ended in a retry.
  return Failure<Located>(kErrorPathNotFound);
}

// Picks the working directory under the same root that shares the most leading names with
// location, and sets length to that count. On a tie the first candidate considered is kept, so a
// current directory wins over a recent one.
const FileSystem::Impl::WorkingDir* FileSystem::Impl::KnownPrefix(const DosLocation& location,
                                                                   const std::string& root,
                                                                   std::size_t& length) const {
  const WorkingDir* best = nullptr;
  length = 0;
  auto consider = [&](const WorkingDir& dir) {
    if (dir.root != root || !dir.dos.SameRoot(location)) return;
    std::size_t k = CommonPrefix(location.parts, dir.dos.parts);
    if (best == nullptr || k > length) {
      best = &dir;
      length = k;
    }
  };
  if (location.IsUnc()) {
    if (currentIsUnc) consider(uncDir);
  } else {
    consider(driveDirs[static_cast<std::size_t>(location.drive - 'A')]);
  }
  // Names in or next to the current directory need no more.
  if (best != nullptr && length + 1 >= location.parts.size()) return best;
  for (const WorkingDir& dir : recent) consider(dir);
  return best;
}

// For example, host /m/c/DOS/BIN with hostNames {DOS, BIN} and count 1 drops 3 + 1 characters and
// gives /m/c/DOS.
std::string FileSystem::Impl::HostPrefix(const WorkingDir& dir, std::size_t count) {
  // The directory's own host path, cut back to the names wanted: a root
  // lies inside the machine directory, so each name follows a '/'.
  std::size_t length = dir.host.size();
  for (std::size_t k = dir.hostNames.size(); k > count; --k) length -= dir.hostNames[k - 1].size() + 1;
  return dir.host.substr(0, length);
}

// Stores the directory of a located path in the next ring slot, overwriting the oldest. That is
// the path itself when it is a directory, its parent otherwise. Roots, and directories no deeper
// than the known prefix, are skipped because they add nothing.
void FileSystem::Impl::Remember(const Located& at, std::size_t known) {
  std::size_t dirLength = at.IsDir() ? at.dos.parts.size() : at.dos.parts.size() - 1;
  if (at.IsRoot() || dirLength <= known) return;
  WorkingDir& slot = recent[recentNext];
  recentNext = (recentNext + 1) % recent.size();
  slot.dos = at.dos;
  slot.dos.parts.resize(dirLength);
  slot.hostNames.assign(at.hostNames.begin(), at.hostNames.begin() + static_cast<std::ptrdiff_t>(dirLength));
  slot.root = at.root;
  slot.host = at.IsDir() ? at.host : at.parent;
}

DriveSettings FileSystem::Impl::SettingsOf(const DosLocation& location) {
  if (location.IsUnc()) return {};
  return settings.Drive(location.drive);
}

Win32Error FileSystem::Impl::CheckWritable(const DosLocation& location) {
  return SettingsOf(location).writeProtected ? kErrorWriteProtect : kErrorSuccess;
}

const std::shared_ptr<DriveUsage>& FileSystem::Impl::UsageOf(char drive) const {
  return usage[static_cast<std::size_t>(drive - 'A')];
}

// Compares addresses only: true for uncDir or any driveDirs slot, false for null or a recent slot.
bool FileSystem::Impl::IsCurrentDir(const WorkingDir* dir) const {
  return dir == &uncDir || (dir >= driveDirs.data() && dir < driveDirs.data() + driveDirs.size());
}

// The located directory is moved into its drive's slot or into the UNC slot, and for a drive path
// that drive also becomes current.
void FileSystem::Impl::SetCurrent(Located&& dir) {
  currentIsUnc = dir.dos.IsUnc();
  if (!currentIsUnc) currentDrive = dir.dos.drive;
  WorkingDir& wd = currentIsUnc ? uncDir : driveDirs[static_cast<std::size_t>(dir.dos.drive - 'A')];
  wd.dos = std::move(dir.dos);
  wd.hostNames = std::move(dir.hostNames);
  wd.root = std::move(dir.root);
  wd.host = std::move(dir.host);
}

// Tells whether some current directory is dir or, unless exactOnly is set, lies below it, under
// the same root. The UNC directory counts only while it is current; every drive's directory
// counts.
bool FileSystem::Impl::HoldsCurrentDir(const Located& dir, bool exactOnly) const {
  auto holds = [&](const WorkingDir& wd) {
    const std::size_t n = dir.dos.parts.size();
    return wd.dos.SameRoot(dir.dos) && wd.root == dir.root && wd.dos.parts.size() >= n &&
           (!exactOnly || wd.dos.parts.size() == n) && CommonPrefix(wd.dos.parts, dir.dos.parts) == n;
  };
  if (currentIsUnc && holds(uncDir)) return true;
  for (const WorkingDir& wd : driveDirs) {
    if (holds(wd)) return true;
  }
  return false;
}

}  // namespace nox
