#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <sstream>

#include "platform/dos_attributes.h"
#include "platform/dos_file_state.h"

namespace nox {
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

}  // namespace

std::optional<Win32Error> FileSystem::Impl::FaultOf(const DosLocation& location,
                                                    std::string_view word) {
  auto fault = ParseFault(settings.Fault(FormatDosPath(location)));
  if (!fault || fault->word != word) return std::nullopt;
  return fault->code.value_or(kErrorAccessDenied);
}

namespace {

// Opens the host file behind a located path and fills in the limits that
// machine.ini puts on it.
using StatePtr = std::unique_ptr<DosFile::State>;

Result<StatePtr> OpenState(FileSystem::Impl& impl, const Located& at, int flags,
                           const DriveSettings& drive) {
  // A name that did not exist a moment ago is no link to follow now.
  if (!at.exists) flags |= O_NOFOLLOW;
  // A pipe put in the file's place since it was looked at must not block
  // the program; on a regular file O_NONBLOCK changes nothing.
  int fd = ::open(at.host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return Failure<StatePtr>(ErrorFromErrno(errno));
  auto state = std::make_unique<DosFile::State>();
  state->fd = fd;
  const int access = flags & O_ACCMODE;
  state->canRead = access == O_RDONLY || access == O_RDWR;
  state->canWrite = access == O_WRONLY || access == O_RDWR;
  struct stat st = at.st;
  if (!at.exists) fstat(fd, &st);
  state->device = st.st_dev;
  state->inode = st.st_ino;
  if (at.exists && !(flags & O_TRUNC)) state->size = static_cast<std::uint64_t>(st.st_size);
  if (auto fault = ParseFault(impl.settings.Fault(FormatDosPath(at.dos)));
      fault && fault->word == "read-error-at") {
    state->damagedAt = fault->number;
    if (fault->code) state->damageError = *fault->code;
  }
  if (state->canWrite && !at.dos.IsUnc()) {
    state->capacity = drive.capacity;
    state->usage = impl.UsageOf(at.dos.drive);
    state->root = at.root;
  }
  return Success(std::move(state));
}

// Directories, pipes and devices are no files to open.
bool IsDevice(const Located& at) { return at.exists && !S_ISREG(at.st.st_mode); }

bool IsReadOnly(const Located& at) {
  return (ReadDosAttributes(at.host, at.st) & kAttrReadOnly) != 0;
}

}  // namespace

Result<DosFile> FileSystem::Open(std::string_view path, OpenMode mode) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return Failure<DosFile>(at.error);
  const Located& file = at.value;
  if (file.blocked || file.IsRoot() || IsDevice(file)) return Failure<DosFile>(kErrorAccessDenied);
  if (!file.exists) return Failure<DosFile>(kErrorFileNotFound);
  int flags = O_RDONLY;
  DriveSettings drive;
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
  if (auto fault = impl_->FaultOf(file.dos, "create-fails")) return Failure<DosFile>(*fault);
  if (file.blocked || file.IsRoot() || IsDevice(file)) return Failure<DosFile>(kErrorAccessDenied);
  const DriveSettings drive = impl_->SettingsOf(file.dos);
  if (drive.writeProtected) return Failure<DosFile>(kErrorWriteProtect);
  if (file.exists && IsReadOnly(file)) return Failure<DosFile>(kErrorAccessDenied);
  auto opened = OpenState(*impl_, file, O_RDWR | O_CREAT | O_TRUNC, drive);
  if (!opened.ok()) return Failure<DosFile>(opened.error);
  // A new file is an ordinary archived file, whatever the old one was.
  if (file.exists) ClearDosAttributes(opened.value->fd);
  return Success(DosFile(std::move(opened.value)));
}

}  // namespace nox
