#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/dos_file.h"
#include "platform/emulated/files/file_system_impl.h"

namespace nox {

// Writes are gathered in a buffer and go to the host in large blocks, which
// makes a copy in 4096-byte blocks about as fast as the host's own copy.
// Whatever a handle still holds is written before any other file service
// call, before any other call on the handle and at the end of the process,
// so nothing reads stale data and nothing is lost.
inline constexpr std::size_t kWriteBuffer = 64 * 1024;

struct DosFile::State {
  int fd = -1;
  bool canRead = false;
  bool canWrite = false;
  std::uint64_t position = 0;
  std::uint64_t size = 0;  // including what the buffer holds
  // A damaged medium: reading the byte at this offset fails.
  std::optional<std::uint64_t> damagedAt;
  Win32Error damageError = kErrorCrc;
  // A drive with a set capacity: writes that would pass it fail.
  std::optional<std::uint64_t> capacity;
  std::shared_ptr<DriveUsage> usage;
  std::string root;

  dev_t device = 0;
  ino_t inode = 0;
  std::unique_ptr<char[]> buffer;
  std::uint64_t bufferStart = 0;  // file offset of buffer[0]
  std::size_t pending = 0;
  Win32Error deferred = kErrorSuccess;  // a failed write found while flushing
  std::shared_ptr<PendingWriters> writers;

  ~State();
  Win32Error Flush();
  // Flushes this handle and every other one open on the same file, so that
  // reading through one handle sees what another wrote.
  Win32Error FlushFile();
  Win32Error Buffer(const char* data, std::size_t size);
  // The error of an earlier buffered write, reported once.
  Win32Error TakeDeferred();
};

}  // namespace nox
