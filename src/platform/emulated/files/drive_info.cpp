/*
 * Answers drive queries: free space, type, volume label and drives that share files. Free space
 * and label first flush pending writes and need the drive's root to be an existing directory. A
 * drive with a configured capacity reports that capacity less the summed size of its regular
 * files; otherwise the host filesystem's available space is reported. The type comes from a name
 * given by the driveTypeName callback, matched case-insensitively against a fixed table.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>

#include "platform/ansi_string.h"
#include "platform/emulated/files/file_system_impl.h"

namespace nox {
namespace {

struct DriveTypeName {
  const char* name;
  unsigned type;
};

constexpr std::array<DriveTypeName, 5> kDriveTypes = {{
    {"floppy", kDriveRemovable},
    {"hd", kDriveFixed},
    {"cdrom", kDriveCdRom},
    {"network", kDriveRemote},
    {"ramdisk", kDriveRamDisk},
}};

// Owns fd: closed directly when fdopendir fails, otherwise by closedir. Links are neither followed
// nor counted, and entries that cannot be stat'ed or opened add nothing.
std::uint64_t SumDir(int fd) {
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return 0;
  }
  std::uint64_t sum = 0;
  while (dirent* e = readdir(dir)) {
    std::string_view name = e->d_name;
    // Neither the dot entries nor the host's own files take room on the medium.
    if (IsHostDotFile(name) || name == "." || name == "..") continue;
    struct stat st {};
    if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      sum += static_cast<std::uint64_t>(st.st_size);
    } else if (S_ISDIR(st.st_mode)) {
      int sub = openat(dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) sum += SumDir(sub);
    }
  }
  closedir(dir);
  return sum;
}

// The root of a drive whose medium is in the drive.
Result<std::string> PresentRoot(FileSystem::Impl& impl, char drive) {
  // Flushing first makes the size walk see bytes still held in write buffers.
  impl.writers->FlushAll();
  auto root = impl.DriveRoot(drive);
  if (!root.ok()) return root;
  struct stat st {};
  // stat follows links; a missing root or one that is not a directory reads as no medium.
  if (stat(root.value.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Failure<std::string>(kErrorNotReady);
  return root;
}

char DriveLetter(char drive) { return UpperAscii(std::string(1, drive))[0]; }

}  // namespace

std::uint64_t UsedBytes(const std::string& root) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A root that cannot be opened counts as using zero bytes.
  return fd < 0 ? 0 : SumDir(fd);
}

Result<std::uint64_t> FileSystem::FreeSpace(char drive) {
  const char letter = DriveLetter(drive);
  auto root = PresentRoot(*impl_, letter);
  if (!root.ok()) return Failure<std::uint64_t>(root.error);
  if (auto capacity = impl_->settings.Drive(letter).capacity) {
    std::uint64_t used = UsedBytes(root.value);
    // Clamps at zero: capacity 1000 and used 1200 give 0.
    return Success(used >= *capacity ? std::uint64_t{0} : *capacity - used);
  }
  struct statvfs vfs {};
  if (statvfs(root.value.c_str(), &vfs) != 0) return Failure<std::uint64_t>(kErrorNotReady);
  // f_bavail counts blocks free to unprivileged users, in units of f_frsize.
  return Success(static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize);
}

unsigned FileSystem::DriveType(std::string_view root) {
  // A "\\SERVER\SHARE" root with no further names is remote when the share resolves.
  if (root.size() >= 2 && (root[0] == '\\' || root[0] == '/') && (root[1] == '\\' || root[1] == '/')) {
    auto parsed = ParseDosPath(root);
    if (!parsed.ok() || !parsed.value.parts.empty()) return kDriveNoRootDir;
    DosLocation share;
    share.server = parsed.value.server;
    share.share = parsed.value.share;
    return impl_->RootOf(share).ok() ? kDriveRemote : kDriveNoRootDir;
  }
  // Accepts only "C:", "C:\" or "C:/".
  if (root.size() < 2 || root[1] != ':' || root.size() > 3 || (root.size() == 3 && root[2] != '\\' && root[2] != '/')) {
    return kDriveNoRootDir;
  }
  const char letter = DriveLetter(root[0]);
  if (letter < 'A' || letter > 'Z') return kDriveNoRootDir;
  auto present = impl_->DriveRoot(letter);
  // A drive whose medium is absent still has a type; only a drive the machine lacks has no root.
  if (!present.ok() && present.error != kErrorNotReady) return kDriveNoRootDir;
  std::string name = impl_->driveTypeName ? impl_->driveTypeName(letter) : std::string();
  // With no name, A and B are removable and the others fixed.
  if (name.empty()) return letter <= 'B' ? kDriveRemovable : kDriveFixed;
  for (const DriveTypeName& t : kDriveTypes) {
    if (SameText(name, t.name)) return t.type;
  }
  return kDriveUnknown;
}

Result<std::string> FileSystem::VolumeLabel(char drive) {
  const char letter = DriveLetter(drive);
  auto root = PresentRoot(*impl_, letter);
  if (!root.ok()) return root;
  return Success(impl_->settings.Drive(letter).label);
}

std::optional<char> FileSystem::SharesFilesWith(char drive) {
  return impl_->links->SharesFilesWith(DriveLetter(drive));
}

}  // namespace nox
