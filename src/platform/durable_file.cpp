#include "platform/durable_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/crash_point.h"

namespace nox {
namespace {

FileStamp StampFromStat(const struct stat& st) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.mtimeSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  stamp.mtimeNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  stamp.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
  return stamp;
}

Win32Error ErrorFromErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case ENOENT:
    case ENOTDIR:
      return kErrorPathNotFound;
    default:
      return kErrorAccessDenied;
  }
}

bool WriteAll(int fd, const std::vector<std::string_view>& pieces) {
  std::vector<iovec> pending;
  pending.reserve(pieces.size());
  for (std::string_view piece : pieces) {
    if (!piece.empty()) pending.push_back(iovec{const_cast<char*>(piece.data()), piece.size()});
  }
  std::size_t next = 0;
  while (next < pending.size()) {
    int count = static_cast<int>(std::min<std::size_t>(pending.size() - next, IOV_MAX));
    ssize_t n = ::writev(fd, &pending[next], count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Skip what went out; a piece written in part goes on from where it stopped.
    auto done = static_cast<std::size_t>(n);
    while (next < pending.size() && done >= pending[next].iov_len) done -= pending[next++].iov_len;
    if (done > 0) {
      pending[next].iov_base = static_cast<char*>(pending[next].iov_base) + done;
      pending[next].iov_len -= done;
    }
  }
  return true;
}

}  // namespace

FileStamp StampOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return FileStamp{};
  return StampFromStat(st);
}

bool StampMayHideChanges(const FileStamp& stamp) {
  if (!stamp.exists) return false;
  // File times come from the kernel's coarse clock. Once that clock has
  // passed a file's time, any later change gets a later time, except on file
  // systems that keep whole seconds only (their times end in zero
  // nanoseconds), where it takes a few seconds.
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  if (stamp.mtimeNanoseconds == 0) return now.tv_sec - stamp.mtimeSeconds < 3;
  return now.tv_sec < stamp.mtimeSeconds ||
         (now.tv_sec == stamp.mtimeSeconds && now.tv_nsec <= stamp.mtimeNanoseconds);
}

std::optional<FileContents> ReadWholeFile(const std::filesystem::path& file, std::string& error) {
  // Without waiting: a FIFO in the file's place would block a plain open.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) error = std::strerror(errno);
    return std::nullopt;
  }
  FileContents contents;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISREG(st.st_mode) ? std::strerror(errno) : "not a regular file";
    ::close(fd);
    return std::nullopt;
  }
  contents.stamp = StampFromStat(st);
  // One byte more than the file holds, so that the end shows without a
  // second buffer; a file that grows meanwhile gets more room.
  contents.text.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == contents.text.size()) contents.text.resize(done * 2);
    ssize_t n = ::read(fd, contents.text.data() + done, contents.text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  contents.text.resize(done);
  ::close(fd);
  return contents;
}

std::filesystem::path TemporaryFileFor(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid());
  return temp;
}

Win32Error WriteFileDurably(const std::filesystem::path& file, const std::vector<std::string_view>& pieces,
                            FileStamp& written, std::string_view steps) {
  const std::string step(steps);
  FileStamp old = StampOf(file);
  std::filesystem::path temp = TemporaryFileFor(file);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, old.exists ? old.mode : 0644);
  if (fd < 0) return ErrorFromErrno(errno);
  CrashPoint(step + "-temp-created");
  struct stat st {};
  bool ok = WriteAll(fd, pieces) && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
  int error = errno;
  ::close(fd);
  if (ok) CrashPoint(step + "-temp-written");
  if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
    if (ok) error = errno;
    ::unlink(temp.c_str());
    return ErrorFromErrno(error);
  }
  CrashPoint(step + "-renamed");
  written = StampFromStat(st);
  std::filesystem::path dir = file.parent_path().empty() ? "." : file.parent_path();
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return kErrorSuccess;
}

void RemoveStaleTemporaryFiles(const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + ".tmp-";
  const std::filesystem::path dirPath = file.parent_path().empty() ? "." : file.parent_path();
  DIR* dir = ::opendir(dirPath.c_str());
  if (dir == nullptr) return;
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;
    }
    const auto pid = static_cast<pid_t>(std::stol(std::string(digits)));
    // A writer that still runs is busy with its own file; kill(0) tells
    // without touching it.
    if (pid != self && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace nox
