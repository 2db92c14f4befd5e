#pragma once

#include <filesystem>

#include "platform/win32_error.h"

namespace nox {

// An exclusive lock that the programs of a machine take on a lock file
// beside a file they change together ("system.reg.lock" for system.reg), so
// that one of them at a time reads, changes and replaces that file. The
// kernel lets go of it when its holder ends, however it ends. Waiting for it
// blocks; it is never polled.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Waits until the lock of `file` is ours; the lock file is made when
  // missing and stays afterwards.
  [[nodiscard]] static Result<FileLock> Acquire(const std::filesystem::path& file);

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The lock file of a file: "<name>.lock" beside it.
std::filesystem::path LockFileFor(const std::filesystem::path& file);

}  // namespace nox
