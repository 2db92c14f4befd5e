/*
 * File owns one Win32 file handle and closes it on destruction or move assignment; a move hands
 * the handle over and leaves the source with INVALID_HANDLE_VALUE. Open and Create go through
 * Opened, which turns a failed CreateFileA into the system's last error. Read, Write, Seek, Size
 * and the time calls pass the handle straight to the system without checking IsOpen.
 */
#include "platform/win32/file_handle.h"

#include <string>
#include <utility>

#include "platform/win32/last_error.h"

namespace nox::win32 {
namespace {

// 100-ns steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochOffset = 116444736000000000LL;

DWORD AccessRights(FileAccess access) {
  switch (access) {
    case FileAccess::Read: return GENERIC_READ;
    case FileAccess::Write: return GENERIC_WRITE;
    case FileAccess::ReadWrite: return GENERIC_READ | GENERIC_WRITE;
  }
  // Reached only for a value outside the three named accesses; read access is the fallback then.
  return GENERIC_READ;
}

}  // namespace

FileTime FromFiletime(const FILETIME& time) {
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return (ticks - kEpochOffset) * 100;
}

FILETIME ToFiletime(FileTime time) {
  const std::uint64_t ticks = static_cast<std::uint64_t>(time / 100 + kEpochOffset);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

Result<File> File::Opened(HANDLE handle) {
  // Must run straight after CreateFileA, before another call can replace the last error.
  if (handle == INVALID_HANDLE_VALUE) return Failure<File>(LastError());
  return Success(File(handle));
}

File::~File() {
  // The result of CloseHandle is not checked here; Close reports it.
  if (IsOpen()) CloseHandle(handle_);
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) CloseHandle(handle_);
    handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
  }
  return *this;
}

Result<File> File::Open(std::string_view path, FileAccess access) {
  const std::string name(path);
  // OPEN_EXISTING fails on a missing file; the sharing lets others open it for reading but not
  // writing while this handle stays open.
  return Opened(CreateFileA(name.c_str(), AccessRights(access), FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

Result<File> File::Create(std::string_view path) {
  const std::string name(path);
  // CREATE_ALWAYS empties a file that already exists, or makes a new one.
  return Opened(CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

Result<std::size_t> File::Read(void* buffer, std::size_t size) {
  DWORD read = 0;
  if (!ReadFile(handle_, buffer, static_cast<DWORD>(size), &read, nullptr)) return Failure<std::size_t>(LastError());
  return Success<std::size_t>(read);
}

Win32Error File::Write(const void* buffer, std::size_t size) {
  DWORD written = 0;
  if (!WriteFile(handle_, buffer, static_cast<DWORD>(size), &written, nullptr)) return LastError();
  // A write that stops short is reported as a full disk.
  return written == size ? kErrorSuccess : kErrorDiskFull;
}

Win32Error File::Seek(std::uint64_t position) {
  LONG high = static_cast<LONG>(position >> 32);
  SetLastError(ERROR_SUCCESS);
  // The position is split into a low half passed by value and a high half passed and returned
  // through high.
  const DWORD low = SetFilePointer(handle_, static_cast<LONG>(position & 0xFFFFFFFFu), &high, FILE_BEGIN);
  // INVALID_SET_FILE_POINTER is also a valid low half: the last error tells.
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) return LastError();
  return kErrorSuccess;
}

Result<std::uint64_t> File::Size() const {
  DWORD high = 0;
  SetLastError(ERROR_SUCCESS);
  const DWORD low = GetFileSize(handle_, &high);
  // A low half equal to INVALID_FILE_SIZE is a real size unless the cleared last error was set.
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return Failure<std::uint64_t>(LastError());
  return Success((static_cast<std::uint64_t>(high) << 32) | low);
}

Result<FileTime> File::Time() const {
  FILETIME written;
  if (!GetFileTime(handle_, nullptr, nullptr, &written)) return Failure<FileTime>(LastError());
  return Success(FromFiletime(written));
}

Win32Error File::SetTime(FileTime time) {
  const FILETIME written = ToFiletime(time);
  return SetFileTime(handle_, nullptr, nullptr, &written) ? kErrorSuccess : LastError();
}

Win32Error File::Close() {
  if (!IsOpen()) return kErrorInvalidHandle;
  // The handle is invalid afterwards even if CloseHandle failed, so a second Close returns
  // kErrorInvalidHandle.
  const BOOL closed = CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
  return closed ? kErrorSuccess : LastError();
}

}  // namespace nox::win32
