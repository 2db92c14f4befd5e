/*
 * Opens host files for the DOS file API and performs reads, writes, seeks and time changes on
 * them, including damaged media and drive capacity simulated from the settings. Writes collect in
 * a per-handle 64 KiB buffer. While a handle holds buffered bytes, it sits on a process-wide list
 * of pending writers. Reads and size or time queries first flush every handle on the same device
 * and inode, so each sees the others' data. A write that fails during a flush is kept as deferred
 * and returned by the next call on that handle. FileSystem::Open and Create locate the DOS path,
 * check access and protection, and build the handle state through OpenState.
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
#include <optional>
#include <sstream>
#include <vector>

#include "platform/dos_attributes.h"
#include "platform/file_system_impl.h"

namespace nox {

// Writes are gathered in a buffer and go to the host in large blocks, which
// makes a copy in 4096-byte blocks about as fast as the host's own copy.
// Whatever a handle still holds is written before any other file service
// call, before any other call on the handle and at the end of the process,
// so nothing reads stale data and nothing is lost.
constexpr std::size_t kWriteBuffer = 64 * 1024;

// Everything an open handle holds; DosFile keeps only a pointer to it, so moving a DosFile keeps
// this address, which the pending-writers list stores.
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

  // Identify the host file, so FlushFile can find the other handles open on it whatever path
  // opened them.
  dev_t device = 0;
  ino_t inode = 0;
  std::unique_ptr<char[]> buffer;
  std::uint64_t bufferStart = 0;  // file offset of buffer[0]
  // Bytes in buffer not yet written; while this is nonzero the state is on the pending-writers
  // list.
  std::size_t pending = 0;
  Win32Error deferred = kErrorSuccess;  // a failed write found while flushing

  ~State();
  Win32Error Flush();
  // Flushes this handle and every other one open on the same file, so that
  // reading through one handle sees what another wrote.
  Win32Error FlushFile();
  Win32Error Buffer(const char* data, std::size_t size);
  // The error of an earlier buffered write, reported once.
  Win32Error TakeDeferred();
};

namespace {

// Handles that hold unwritten bytes, newest last.
std::vector<DosFile::State*>& PendingWriters() {
  static std::vector<DosFile::State*> writers;
  return writers;
}

void Forget(DosFile::State* state) {
  auto& writers = PendingWriters();
  writers.erase(std::remove(writers.begin(), writers.end(), state), writers.end());
}

void Remember(DosFile::State* state) {
  // Registers the process-exit flush once, on the first buffered write; the static makes later
  // calls skip it.
  static const bool registered = std::atexit(FlushPendingWrites) == 0;
  (void)registered;
  PendingWriters().push_back(state);
}

Win32Error WriteAt(int fd, const char* data, std::size_t size, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    // Positional writes leave the descriptor offset unused, since the position lives in State; a
    // short write continues from where it stopped.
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

void FlushPendingWrites() {
  // Flushing takes each writer off the list.
  while (!PendingWriters().empty()) PendingWriters().back()->Flush();
}

DosFile::State::~State() {
  // Buffered bytes are handed over before the descriptor closes.
  Flush();
  if (fd >= 0) ::close(fd);
}

Win32Error DosFile::State::Flush() {
  // With nothing buffered, Flush still reports and clears an error left by an earlier flush.
  if (pending == 0) return TakeDeferred();
  Win32Error error = WriteAt(fd, buffer.get(), pending, bufferStart);
  // The buffer counts as emptied even when the write failed; the error survives as deferred, and
  // only the first unreported one is kept.
  pending = 0;
  Forget(this);
  if (error != kErrorSuccess && deferred == kErrorSuccess) deferred = error;
  return TakeDeferred();
}

Win32Error DosFile::State::FlushFile() {
  // Walks backwards because each Flush removes its writer from the list; the entries that shift
  // down were already visited.
  for (std::size_t i = PendingWriters().size(); i-- > 0;) {
    State* other = PendingWriters()[i];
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
  // The buffer grows only at its end. With bufferStart 1000 and pending 200, a write at position
  // 1200 is appended, while a write at 500 after a Seek flushes first.
  const bool follows = pending > 0 && bufferStart + pending == position;
  // Also flushes when the new bytes would overflow 64 KiB, e.g. 60 KiB pending plus an 8 KiB
  // write.
  if ((pending > 0 && !follows) || pending + size > kWriteBuffer) {
    if (Win32Error e = Flush()) return e;
  }
  // A write of 64 KiB or more bypasses the buffer; the flush above has already emptied anything
  // pending, so the order on disk holds.
  if (size >= kWriteBuffer) return WriteAt(fd, data, size, position);
  // Allocated only on the first buffered write.
  if (!buffer) buffer = std::make_unique<char[]>(kWriteBuffer);
  if (pending == 0) {
    bufferStart = position;
    Remember(this);
  }
  std::memcpy(buffer.get() + pending, data, size);
  pending += size;
  return kErrorSuccess;
}

namespace {

// A [Faults] entry: its word and an optional number and error code after it.
struct FaultEntry {
  std::string word;
  std::optional<std::uint64_t> number;
  std::optional<Win32Error> code;
};

// Reads an entry such as "read-error-at 4096 N": the word, the offset, then an optional code. For
// other words the first number is the code, as in "create-fails N". A read-error-at entry without
// an offset is rejected.
std::optional<FaultEntry> ParseFault(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  FaultEntry entry;
  in >> entry.word;
  std::uint64_t value;
  if (entry.word == "read-error-at") {
    if (!(in >> value)) return std::nullopt;
    entry.number = value;
  }
  // A missing or unreadable code leaves code empty, and the caller's default applies.
  if (in >> value) entry.code = static_cast<Win32Error>(value);
  return entry;
}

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
  // Flushes every handle on this file, so bytes another handle still buffers are on disk before
  // pread; a deferred error fails the read.
  if (Win32Error e = state_->FlushFile()) return Failure<std::size_t>(e);
  std::size_t wanted = size;
  // A read reaching the damaged offset is cut short before it, and one starting at or past it
  // fails. E.g. damage at 4096, position 4000 and size 512 return 96 bytes, and the next read
  // fails.
  if (state_->damagedAt && state_->position + size > *state_->damagedAt) {
    if (state_->position >= *state_->damagedAt) return Failure<std::size_t>(state_->damageError);
    wanted = static_cast<std::size_t>(*state_->damagedAt - state_->position);
  }
  std::size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < wanted) {
    ssize_t n = ::pread(state_->fd, out + done, wanted - done, static_cast<off_t>(state_->position + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure<std::size_t>(kErrorReadFault);
    }
    // End of file: the shorter count is returned.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  state_->position += done;
  return Success(done);
}

Win32Error DosFile::Write(const void* buffer, std::size_t size) {
  if (!state_) return kErrorInvalidHandle;
  if (!state_->canWrite) return kErrorAccessDenied;
  // A deferred error from an earlier flush fails this write and is cleared by being reported.
  if (Win32Error e = state_->TakeDeferred()) return e;
  if (size == 0) return kErrorSuccess;
  const std::uint64_t end = state_->position + size;
  // Only bytes past the current end use new space: size 1000, position 900 and 300 bytes give
  // growth 200.
  const std::uint64_t growth = end > state_->size ? end - state_->size : 0;
  if (state_->capacity) {
    DriveUsage& usage = *state_->usage;
    // The drive's used total is measured from disk once, after flushing every buffer so the count
    // includes them; writes then keep it current.
    if (!usage.valid) {
      FlushPendingWrites();
      usage.used = UsedBytes(state_->root);
      usage.valid = true;
    }
    // Refused before anything is buffered, so a disk-full write changes neither the file nor the
    // position.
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
  // Positions beyond what off_t holds are refused, since reads and writes pass the position to the
  // host as off_t. Seeking past the end is allowed, and a non-contiguous write flushes the buffer
  // first.
  if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return kErrorInvalidParameter;
  state_->position = position;
  return kErrorSuccess;
}

Result<std::uint64_t> DosFile::Size() const {
  if (!state_) return Failure<std::uint64_t>(kErrorInvalidHandle);
  // Flushing first makes the host size include the buffered bytes of every handle on the file.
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
  // Nanoseconds since the epoch from the modification time.
  return Success(static_cast<FileTime>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec);
}

Win32Error DosFile::SetTime(FileTime time) {
  if (!state_) return kErrorInvalidHandle;
  if (!state_->canWrite) return kErrorAccessDenied;
  // Flushed first, because buffered bytes written later would change the modification time set
  // here.
  if (Win32Error e = state_->Flush()) return e;
  FileTime seconds = time / 1'000'000'000;
  FileTime nanos = time % 1'000'000'000;
  // Division truncates toward zero, so a negative time borrows: -1 ns gives seconds 0 and nanos
  // -1, corrected to seconds -1 and nanos 999999999.
  if (nanos < 0) {
    nanos += 1'000'000'000;
    --seconds;
  }
  struct timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time unchanged; only the modification time is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(nanos);
  if (futimens(state_->fd, times) != 0) return LastError();
  return kErrorSuccess;
}

Win32Error DosFile::Close() {
  if (!state_) return kErrorInvalidHandle;
  // A flush error takes precedence over a close error; either way the state is released and the
  // handle is no longer open.
  Win32Error error = state_->Flush();
  int fd = state_->fd;
  // fd is taken out before reset, so the state's destructor does not close it again; its Flush
  // then finds nothing pending.
  state_->fd = -1;
  state_.reset();
  if (::close(fd) != 0 && error == kErrorSuccess) error = LastError();
  return error;
}

namespace {

// Opens the host file behind a located path and fills in the limits that
// machine.ini puts on it.
using StatePtr = std::unique_ptr<DosFile::State>;

Result<StatePtr> OpenState(FileSystem::Impl& impl, const Located& at, int flags,
                           const DriveSettings& drive) {
  int fd = ::open(at.host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return Failure<StatePtr>(LastError());
  auto state = std::make_unique<DosFile::State>();
  state->fd = fd;
  const int access = flags & O_ACCMODE;
  state->canRead = access == O_RDONLY || access == O_RDWR;
  state->canWrite = access == O_WRONLY || access == O_RDWR;
  // For a file that did not exist, as in Create, device and inode come from the new descriptor.
  struct stat st = at.st;
  if (!at.exists) fstat(fd, &st);
  state->device = st.st_dev;
  state->inode = st.st_ino;
  // A new or truncated file starts at size 0, so a capacity check counts each of its bytes as
  // growth.
  if (at.exists && !(flags & O_TRUNC)) state->size = static_cast<std::uint64_t>(st.st_size);
  // Faults are looked up by the file's DOS path; only read-error-at affects an open handle.
  if (auto fault = ParseFault(impl.settings.Fault(FormatDosPath(at.dos)));
      fault && fault->word == "read-error-at") {
    state->damagedAt = fault->number;
    if (fault->code) state->damageError = *fault->code;
  }
  // Capacity applies only to writable handles on drive letters; UNC paths get no capacity.
  if (state->canWrite && !at.dos.IsUnc()) {
    state->capacity = drive.capacity;
    state->usage = impl.UsageOf(at.dos.drive);
    state->root = at.root;
  }
  return Success(std::move(state));
}

bool IsReadOnly(const Located& at) {
  return (ReadDosAttributes(at.host, at.st) & kAttrReadOnly) != 0;
}

}  // namespace

Result<DosFile> FileSystem::Open(std::string_view path, OpenMode mode) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return Failure<DosFile>(at.error);
  const Located& file = at.value;
  // The root, directories and blocked paths cannot be opened as files.
  if (file.blocked || file.IsRoot() || file.IsDir()) return Failure<DosFile>(kErrorAccessDenied);
  if (!file.exists) return Failure<DosFile>(kErrorFileNotFound);
  int flags = O_RDONLY;
  DriveSettings drive;
  // Write protection and the read-only attribute are checked only when writing is asked for, so a
  // read-only file still opens for reading.
  if (mode != OpenMode::Read) {
    drive = impl_->SettingsOf(file.dos);
    if (drive.writeProtected) return Failure<DosFile>(kErrorWriteProtect);
    if (IsReadOnly(file)) return Failure<DosFile>(kErrorAccessDenied);
    flags = mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  }
  auto opened = OpenState(*impl_, file, flags, drive);
  if (!opened.ok()) return Failure<DosFile>(opened.error);
  return Success(DosFile(std::move(opened.value)));
}

Result<DosFile> FileSystem::Create(std::string_view path) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return Failure<DosFile>(at.error);
  const Located& file = at.value;
  // A configured create-fails fault comes before every other check and fails with its own code, or
  // access denied when none is given.
  if (auto fault = ParseFault(impl_->settings.Fault(FormatDosPath(file.dos)));
      fault && fault->word == "create-fails") {
    return Failure<DosFile>(fault->code.value_or(kErrorAccessDenied));
  }
  if (file.blocked || file.IsRoot() || file.IsDir()) return Failure<DosFile>(kErrorAccessDenied);
  const DriveSettings drive = impl_->SettingsOf(file.dos);
  if (drive.writeProtected) return Failure<DosFile>(kErrorWriteProtect);
  // An existing read-only file cannot be replaced; a missing one is simply made.
  if (file.exists && IsReadOnly(file)) return Failure<DosFile>(kErrorAccessDenied);
  // O_TRUNC empties an existing file, and O_RDWR lets the caller read back what it wrote.
  auto opened = OpenState(*impl_, file, O_RDWR | O_CREAT | O_TRUNC, drive);
  if (!opened.ok()) return Failure<DosFile>(opened.error);
  // A new file is an ordinary archived file, whatever the old one was.
  if (file.exists) ClearDosAttributes(opened.value->fd);
  return Success(DosFile(std::move(opened.value)));
}

}  // namespace nox
