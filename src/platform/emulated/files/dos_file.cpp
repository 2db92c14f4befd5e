/*
 * Implements DosFile handles over host descriptors with write-behind buffering. Write checks drive
 * capacity, then State::Buffer gathers bytes; a handle holding bytes is listed in the shared
 * PendingWriters, and Flush writes them with pwrite and unlists it. Read, Size and Time first
 * flush every handle open on the same device and inode, so they see what other handles wrote. A
 * write error found while flushing is kept in deferred and returned once by a later call.
 */
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/emulated/files/dos_file_state.h"

namespace nox {

namespace {

void Forget(DosFile::State* state) {
  auto& writers = state->writers->states;
  writers.erase(std::remove(writers.begin(), writers.end(), state), writers.end());
}

void Remember(DosFile::State* state) { state->writers->states.push_back(state); }

// pwrite may write fewer bytes than asked, so the loop resumes at the next offset and retries on
// EINTR.
Win32Error WriteAt(int fd, const char* data, std::size_t size, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return kErrorSuccess;
}

}  // namespace

// A handle is listed exactly while pending is above zero, so each Flush here shortens the list and
// the loop ends.
void PendingWriters::FlushAll() {
  // Flushing takes each writer off the list.
  while (!states.empty()) IgnoreError(states.back()->Flush());
}

// Errors of this last flush are dropped; Close sets fd to -1, so the descriptor is not closed
// twice.
DosFile::State::~State() {
  Flush();
  if (fd >= 0) ::close(fd);
}

Win32Error DosFile::State::Flush() {
  if (pending == 0) return TakeDeferred();
  Win32Error error = WriteAt(fd, buffer.get(), pending, bufferStart);
  pending = 0;
  Forget(this);
  // Only the first unreported error is kept.
  if (error != kErrorSuccess && deferred == kErrorSuccess) deferred = error;
  return TakeDeferred();
}

Win32Error DosFile::State::FlushFile() {
  std::vector<State*>& states = writers->states;
  // Walks backwards because each Flush erases its handle from this vector, which shifts only
  // entries already visited.
  for (std::size_t i = states.size(); i-- > 0;) {
    State* other = states[i];
    if (other != this && other->device == device && other->inode == inode) other->Flush();
  }
  return Flush();
}

Win32Error DosFile::State::TakeDeferred() {
  Win32Error error = deferred;
  deferred = kErrorSuccess;
  return error;
}

Win32Error DosFile::State::Buffer(const char* data, std::size_t size) {
  // The buffer holds one contiguous run. Example: 4096 bytes pending from offset 0 with position
  // 8192 do not follow, so they are flushed first.
  const bool follows = pending > 0 && bufferStart + pending == position;
  if ((pending > 0 && !follows) || pending + size > kWriteBuffer) {
    if (Win32Error e = Flush()) return e;
  }
  // A block of at least kWriteBuffer bytes goes straight to the host after any pending bytes;
  // Write advances position afterwards.
  if (size >= kWriteBuffer) return WriteAt(fd, data, size, position);
  if (!buffer) buffer = std::make_unique_for_overwrite<char[]>(kWriteBuffer);
  if (pending == 0) {
    bufferStart = position;
    Remember(this);
  }
  std::memcpy(buffer.get() + pending, data, size);
  pending += size;
  return kErrorSuccess;
}

namespace {

Win32Error LastError() { return ErrorFromErrno(errno); }

}  // namespace

DosFile::DosFile() = default;
DosFile::~DosFile() = default;
DosFile::DosFile(DosFile&& other) noexcept = default;
DosFile& DosFile::operator=(DosFile&& other) noexcept = default;
DosFile::DosFile(std::unique_ptr<State> state) : state_(std::move(state)) {}

bool DosFile::IsOpen() const { return state_ != nullptr; }

Result<std::size_t> DosFile::Read(void* buffer, std::size_t size) {
  if (!state_) return Failure<std::size_t>(kErrorInvalidHandle);
  if (!state_->canRead) return Failure<std::size_t>(kErrorAccessDenied);
  if (Win32Error e = state_->FlushFile()) return Failure<std::size_t>(e);
  std::size_t wanted = size;
  // Example: damagedAt 1000, position 900 and size 200 read 100 bytes; the next read, at 1000,
  // fails with damageError.
  if (state_->damagedAt && state_->position + size > *state_->damagedAt) {
    if (state_->position >= *state_->damagedAt) return Failure<std::size_t>(state_->damageError);
    wanted = static_cast<std::size_t>(*state_->damagedAt - state_->position);
  }
  // A regular file reads short only at its end.
  ssize_t n;
  do {
    n = ::pread(state_->fd, buffer, wanted, static_cast<off_t>(state_->position));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return Failure<std::size_t>(kErrorReadFault);
  const auto done = static_cast<std::size_t>(n);
  state_->position += done;
  return Success(done);
}

Win32Error DosFile::Write(const void* buffer, std::size_t size) {
  if (!state_) return kErrorInvalidHandle;
  if (!state_->canWrite) return kErrorAccessDenied;
  // An earlier buffered write's failure is reported before this write is taken.
  if (Win32Error e = state_->TakeDeferred()) return e;
  if (size == 0) return kErrorSuccess;
  const std::uint64_t end = state_->position + size;
  // Example: size 100, position 90, 20 bytes give end 110 and growth 10.
  const std::uint64_t growth = end > state_->size ? end - state_->size : 0;
  if (state_->capacity) {
    DriveUsage& usage = *state_->usage;
    if (!usage.valid) {
      // All writers are flushed before the walk, so the sizes it finds include bytes still held
      // back.
      state_->writers->FlushAll();
      usage.used = UsedBytes(state_->root);
      usage.valid = true;
    }
    // Fails before any byte is buffered, and usage grows only after buffering succeeds.
    if (usage.used + growth > *state_->capacity) return kErrorDiskFull;
  }
  if (Win32Error e = state_->Buffer(static_cast<const char*>(buffer), size)) return e;
  state_->position = end;
  if (end > state_->size) state_->size = end;
  if (state_->capacity) state_->usage->used += growth;
  return kErrorSuccess;
}

Win32Error DosFile::Seek(std::uint64_t position) {
  if (!state_) return kErrorInvalidHandle;
  // Positions past the end are allowed; the limit keeps later conversions to off_t exact.
  if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return kErrorInvalidParameter;
  state_->position = position;
  return kErrorSuccess;
}

Result<std::uint64_t> DosFile::Size() const {
  if (!state_) return Failure<std::uint64_t>(kErrorInvalidHandle);
  if (Win32Error e = state_->FlushFile()) return Failure<std::uint64_t>(e);
  struct stat st {};
  if (fstat(state_->fd, &st) != 0) return Failure<std::uint64_t>(LastError());
  return Success(static_cast<std::uint64_t>(st.st_size));
}

Result<FileTime> DosFile::Time() const {
  if (!state_) return Failure<FileTime>(kErrorInvalidHandle);
  if (Win32Error e = state_->FlushFile()) return Failure<FileTime>(e);
  struct stat st {};
  if (fstat(state_->fd, &st) != 0) return Failure<FileTime>(LastError());
  // Nanoseconds since the Unix epoch.
  return Success(static_cast<FileTime>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec);
}

Win32Error DosFile::SetTime(FileTime time) {
  if (!state_) return kErrorInvalidHandle;
  if (!state_->canWrite) return kErrorAccessDenied;
  // Flushing first keeps a later write of buffered bytes from moving the time just set.
  if (Win32Error e = state_->Flush()) return e;
  FileTime seconds = time / 1'000'000'000;
  FileTime nanos = time % 1'000'000'000;
  // Floor division: -1 ns gives seconds -1 and nanos 999999999.
  if (nanos < 0) {
    nanos += 1'000'000'000;
    --seconds;
  }
  struct timespec times[2];
  // UTIME_OMIT leaves the access time unchanged.
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(nanos);
  if (futimens(state_->fd, times) != 0) return LastError();
  return kErrorSuccess;
}

Win32Error DosFile::Close() {
  if (!state_) return kErrorInvalidHandle;
  Win32Error error = state_->Flush();
  int fd = state_->fd;
  state_->fd = -1;
  state_.reset();
  // A close error is reported only when the flush succeeded.
  if (::close(fd) != 0 && error == kErrorSuccess) error = LastError();
  return error;
}

}  // namespace nox
