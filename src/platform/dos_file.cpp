#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <sstream>

#include "platform/dos_attributes.h"
#include "platform/file_system_impl.h"

namespace nox {

struct DosFile::State {
  int fd = -1;
  bool canRead = false;
  bool canWrite = false;
  std::uint64_t position = 0;
  std::uint64_t size = 0;
  // A damaged medium: reading the byte at this offset fails.
  std::optional<std::uint64_t> damagedAt;
  Win32Error damageError = kErrorCrc;
  // A drive with a set capacity: writes that would pass it fail.
  std::optional<std::uint64_t> capacity;
  std::shared_ptr<DriveUsage> usage;
  std::string root;

  ~State() {
    if (fd >= 0) ::close(fd);
  }
};

namespace {

// A [Faults] entry: its word and an optional number and error code after it.
struct FaultEntry {
  std::string word;
  std::optional<std::uint64_t> number;
  std::optional<Win32Error> code;
};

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
  std::size_t wanted = size;
  if (state_->damagedAt && state_->position + size > *state_->damagedAt) {
    if (state_->position >= *state_->damagedAt) return Failure<std::size_t>(state_->damageError);
    wanted = static_cast<std::size_t>(*state_->damagedAt - state_->position);
  }
  std::size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < wanted) {
    ssize_t n = ::read(state_->fd, out + done, wanted - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure<std::size_t>(kErrorReadFault);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  state_->position += done;
  return Success(done);
}

Win32Error DosFile::Write(const void* buffer, std::size_t size) {
  if (!state_) return kErrorInvalidHandle;
  if (!state_->canWrite) return kErrorAccessDenied;
  if (size == 0) return kErrorSuccess;
  const std::uint64_t end = state_->position + size;
  const std::uint64_t growth = end > state_->size ? end - state_->size : 0;
  if (state_->capacity) {
    DriveUsage& usage = *state_->usage;
    if (!usage.valid) {
      usage.used = UsedBytes(state_->root);
      usage.valid = true;
    }
    if (usage.used + growth > *state_->capacity) return kErrorDiskFull;
  }
  std::size_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < size) {
    ssize_t n = ::write(state_->fd, in + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Win32Error error = LastError();
      // Whatever part went out is taken back, so a failed write adds nothing.
      if (ftruncate(state_->fd, static_cast<off_t>(state_->size)) == 0) {
        lseek(state_->fd, static_cast<off_t>(state_->position), SEEK_SET);
      }
      return error;
    }
    done += static_cast<std::size_t>(n);
  }
  state_->position = end;
  if (end > state_->size) state_->size = end;
  if (state_->capacity) state_->usage->used += growth;
  return kErrorSuccess;
}

Win32Error DosFile::Seek(std::uint64_t position) {
  if (!state_) return kErrorInvalidHandle;
  if (lseek(state_->fd, static_cast<off_t>(position), SEEK_SET) < 0) return kErrorInvalidParameter;
  state_->position = position;
  return kErrorSuccess;
}

Result<std::uint64_t> DosFile::Size() const {
  if (!state_) return Failure<std::uint64_t>(kErrorInvalidHandle);
  struct stat st {};
  if (fstat(state_->fd, &st) != 0) return Failure<std::uint64_t>(LastError());
  return Success(static_cast<std::uint64_t>(st.st_size));
}

Result<FileTime> DosFile::Time() const {
  if (!state_) return Failure<FileTime>(kErrorInvalidHandle);
  struct stat st {};
  if (fstat(state_->fd, &st) != 0) return Failure<FileTime>(LastError());
  return Success(static_cast<FileTime>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec);
}

Win32Error DosFile::SetTime(FileTime time) {
  if (!state_) return kErrorInvalidHandle;
  if (!state_->canWrite) return kErrorAccessDenied;
  FileTime seconds = time / 1'000'000'000;
  FileTime nanos = time % 1'000'000'000;
  if (nanos < 0) {
    nanos += 1'000'000'000;
    --seconds;
  }
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(nanos);
  if (futimens(state_->fd, times) != 0) return LastError();
  return kErrorSuccess;
}

Win32Error DosFile::Close() {
  if (!state_) return kErrorInvalidHandle;
  int fd = state_->fd;
  state_->fd = -1;
  state_.reset();
  return ::close(fd) == 0 ? kErrorSuccess : LastError();
}

namespace {

// Opens the host file behind a located path and fills in the limits that
// machine.ini puts on it.
using StatePtr = std::unique_ptr<DosFile::State>;

Result<StatePtr> OpenState(FileSystem::Impl& impl, const Located& at, int flags) {
  int fd = ::open(at.host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return Failure<StatePtr>(LastError());
  auto state = std::make_unique<DosFile::State>();
  state->fd = fd;
  const int access = flags & O_ACCMODE;
  state->canRead = access == O_RDONLY || access == O_RDWR;
  state->canWrite = access == O_WRONLY || access == O_RDWR;
  struct stat st {};
  if (fstat(fd, &st) == 0) state->size = static_cast<std::uint64_t>(st.st_size);
  if (auto fault = ParseFault(impl.settings.Fault(FormatDosPath(at.dos)));
      fault && fault->word == "read-error-at") {
    state->damagedAt = fault->number;
    if (fault->code) state->damageError = *fault->code;
  }
  if (state->canWrite && !at.dos.IsUnc()) {
    state->capacity = impl.SettingsOf(at.dos).capacity;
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
  if (file.blocked || file.IsRoot() || file.IsDir()) return Failure<DosFile>(kErrorAccessDenied);
  if (!file.exists) return Failure<DosFile>(kErrorFileNotFound);
  int flags = O_RDONLY;
  if (mode != OpenMode::Read) {
    if (Win32Error e = impl_->CheckWritable(file.dos)) return Failure<DosFile>(e);
    if (IsReadOnly(file)) return Failure<DosFile>(kErrorAccessDenied);
    flags = mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  }
  auto opened = OpenState(*impl_, file, flags);
  if (!opened.ok()) return Failure<DosFile>(opened.error);
  return Success(DosFile(std::move(opened.value)));
}

Result<DosFile> FileSystem::Create(std::string_view path) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return Failure<DosFile>(at.error);
  const Located& file = at.value;
  if (auto fault = ParseFault(impl_->settings.Fault(FormatDosPath(file.dos)));
      fault && fault->word == "create-fails") {
    return Failure<DosFile>(fault->code.value_or(kErrorAccessDenied));
  }
  if (file.blocked || file.IsRoot() || file.IsDir()) return Failure<DosFile>(kErrorAccessDenied);
  if (Win32Error e = impl_->CheckWritable(file.dos)) return Failure<DosFile>(e);
  if (file.exists && IsReadOnly(file)) return Failure<DosFile>(kErrorAccessDenied);
  auto opened = OpenState(*impl_, file, O_RDWR | O_CREAT | O_TRUNC);
  if (!opened.ok()) return Failure<DosFile>(opened.error);
  // A new file is an ordinary archived file, whatever the old one was.
  if (file.exists) ClearDosAttributes(opened.value->fd);
  return Success(DosFile(std::move(opened.value)));
}

}  // namespace nox
