#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/win32_error.h"

namespace nox::win32 {

// Last-modification time of a file: nanoseconds since 1970-01-01 UTC.
using FileTime = std::int64_t;

enum class FileAccess { Read, Write, ReadWrite };

// An open file on the Win32 file services. Move-only; closes on destruction.
// Every operation reports the system's error code and never throws.
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file (never creates one). Others may read it meanwhile.
  [[nodiscard]] static Result<File> Open(std::string_view path, FileAccess access);
  // Creates a file, or truncates an existing one, open for reading and writing.
  [[nodiscard]] static Result<File> Create(std::string_view path);

  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

  // Up to `size` bytes at the current position; fewer at the end.
  [[nodiscard]] Result<std::size_t> Read(void* buffer, std::size_t size);
  // All `size` bytes or an error (a short write is ERROR_DISK_FULL).
  [[nodiscard]] Win32Error Write(const void* buffer, std::size_t size);
  [[nodiscard]] Win32Error Seek(std::uint64_t position);
  [[nodiscard]] Result<std::uint64_t> Size() const;
  [[nodiscard]] Result<FileTime> Time() const;
  [[nodiscard]] Win32Error SetTime(FileTime time);
  [[nodiscard]] Win32Error Close();

 private:
  explicit File(HANDLE handle) : handle_(handle) {}
  static Result<File> Opened(HANDLE handle);
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// FILETIME (100 ns since 1601) and FileTime converted both ways.
FileTime FromFiletime(const FILETIME& time);
FILETIME ToFiletime(FileTime time);

}  // namespace nox::win32
