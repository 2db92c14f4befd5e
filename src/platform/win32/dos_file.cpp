/*
 * Converts between the system's FILETIME and this program's FileTime, turns system error codes
 * into text, and implements DosFile over a Win32 handle kept in a heap State. A moved-from or
 * default DosFile has no State, so IsOpen is false and every operation returns
 * kErrorInvalidHandle. A failing system call is reported as that call's last error.
 */
#include <utility>

#include "platform/win32/last_error.h"
#include "platform/win32/services.h"

namespace nox {
namespace win32 {
namespace {

// 100-ns steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochOffset = 116444736000000000LL;

}  // namespace

// FileTime counts nanoseconds from 1970-01-01: a FILETIME of exactly kEpochOffset ticks gives 0,
// and one tick more gives 100.
FileTime FromFiletime(const FILETIME& time) {
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (ticks - kEpochOffset) * 100;
}

FILETIME ToFiletime(FileTime time) {
  // Dividing by 100 drops any part below one tick, so 250 ns comes back from a round trip as 200.
  const std::uint64_t ticks = static_cast<std::uint64_t>(time / 100 + kEpochOffset);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

std::string ErrorText(DWORD error) {
  char text[512] = "";
  // Language 0 lets the system choose; the loop strips the trailing line break and spaces of the
  // system text, and a code with no text yields "error N".
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) --length;
  if (length == 0) return "error " + std::to_string(error);
  return std::string(text, length);
}

}  // namespace win32

DosFile::DosFile() = default;

DosFile::DosFile(std::unique_ptr<State> state) : state_(std::move(state)) {}

// A close failure is dropped here, since a destructor cannot report it; call Close first to see
// it.
DosFile::~DosFile() { IgnoreError(Close()); }

DosFile::DosFile(DosFile&& other) noexcept : state_(std::move(other.state_)) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    // The file this object held is closed before it takes over the other's State, which leaves the
    // other with none.
    IgnoreError(Close());
    state_ = std::move(other.state_);
  }
  return *this;
}

bool DosFile::IsOpen() const { return state_ && state_->handle != INVALID_HANDLE_VALUE; }

Result<std::size_t> DosFile::Read(void* buffer, std::size_t size) {
  if (!IsOpen()) return Failure<std::size_t>(kErrorInvalidHandle);
  DWORD read = 0;
  if (!ReadFile(state_->handle, buffer, static_cast<DWORD>(size), &read, nullptr)) {
    return Failure<std::size_t>(win32::LastError());
  }
  return Success<std::size_t>(read);
}

Win32Error DosFile::Write(const void* buffer, std::size_t size) {
  if (!IsOpen()) return kErrorInvalidHandle;
  DWORD written = 0;
  if (!WriteFile(state_->handle, buffer, static_cast<DWORD>(size), &written, nullptr)) return win32::LastError();
  // A write that stops short found the disk full.
  return written == size ? kErrorSuccess : kErrorDiskFull;
}

Win32Error DosFile::Seek(std::uint64_t position) {
  if (!IsOpen()) return kErrorInvalidHandle;
  LONG high = static_cast<LONG>(position >> 32);
  // Cleared first so an error left over from an earlier call is not taken for this call's failure.
  SetLastError(ERROR_SUCCESS);
  const DWORD low = SetFilePointer(state_->handle, static_cast<LONG>(position & 0xFFFFFFFFu), &high, FILE_BEGIN);
  // INVALID_SET_FILE_POINTER is also a valid low half: the last error tells.
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return win32::LastError();
  return kErrorSuccess;
}

Result<std::uint64_t> DosFile::Size() const {
  if (!IsOpen()) return Failure<std::uint64_t>(kErrorInvalidHandle);
  DWORD high = 0;
  SetLastError(ERROR_SUCCESS);
  const DWORD low = GetFileSize(state_->handle, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return Failure<std::uint64_t>(win32::LastError());
  return Success((static_cast<std::uint64_t>(high) << 32) | low);
}

Result<FileTime> DosFile::Time() const {
  if (!IsOpen()) return Failure<FileTime>(kErrorInvalidHandle);
  FILETIME written;
  // Only the last-write time is read; SetTime likewise passes nullptr for creation and access
  // time, which leaves those unchanged.
  if (!GetFileTime(state_->handle, nullptr, nullptr, &written)) return Failure<FileTime>(win32::LastError());
  return Success(win32::FromFiletime(written));
}

Win32Error DosFile::SetTime(FileTime time) {
  if (!IsOpen()) return kErrorInvalidHandle;
  const FILETIME written = win32::ToFiletime(time);
  return SetFileTime(state_->handle, nullptr, nullptr, &written) ? kErrorSuccess : win32::LastError();
}

Win32Error DosFile::Close() {
  if (!IsOpen()) return kErrorInvalidHandle;
  // The handle is marked closed before CloseHandle answers, so a second Close gives
  // kErrorInvalidHandle even when this one failed.
  const BOOL closed = CloseHandle(std::exchange(state_->handle, INVALID_HANDLE_VALUE));
  return closed ? kErrorSuccess : win32::LastError();
}

}  // namespace nox
