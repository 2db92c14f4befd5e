/*
 * Implements FileLock as an exclusive flock on a companion ".lock" file, with the descriptor as
 * the only state.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace nox {

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets go of the lock
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // Any lock this object already holds is released before it takes over the other one.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::filesystem::path LockFileFor(const std::filesystem::path& file) {
  std::filesystem::path lock = file;
  lock += ".lock";
  return lock;
}

Result<FileLock> FileLock::Acquire(const std::filesystem::path& file) {
  const std::filesystem::path lockFile = LockFileFor(file);
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A missing directory on the way to the lock file maps to path-not-found, and every other
  // failure to access-denied.
  if (fd < 0) return Failure<FileLock>(errno == ENOENT || errno == ENOTDIR ? kErrorPathNotFound : kErrorAccessDenied);
  // Wrapped before locking, so a failing flock still closes the descriptor.
  FileLock lock(fd);
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return Failure<FileLock>(kErrorAccessDenied);
  }
  return Success(std::move(lock));
}

}  // namespace nox
