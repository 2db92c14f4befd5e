#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win32_error.h"

namespace nox {

class FileSystem;

// DOS file attribute bits.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrVolumeLabel = 0x08;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
inline constexpr std::uint32_t kAttrNormal = 0x00;
inline constexpr std::uint32_t kAttrAnyFile = 0x3F;

// Last-modification time of a file: nanoseconds since 1970-01-01 UTC.
using FileTime = std::int64_t;

enum class OpenMode { Read, Write, ReadWrite };

// An open file. Move-only; closes on destruction. Every operation reports a
// Win32 error code and never throws.
class DosFile {
 public:
  DosFile();
  ~DosFile();
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  bool IsOpen() const;

  // Reads up to `size` bytes at the current position; fewer at the end of
  // the file. A damaged medium fails with an error at the damaged byte.
  Result<std::size_t> Read(void* buffer, std::size_t size);
  // Writes all `size` bytes or fails (19 write-protected, 112 disk full).
  // A backend that keeps bytes back hands them over by the next file
  // service call, the next call on any handle of the file, Close or
  // FileSystem::FlushWrites; an error found then is reported by the next
  // call on this handle.
  [[nodiscard]] Win32Error Write(const void* buffer, std::size_t size);
  [[nodiscard]] Win32Error Seek(std::uint64_t position);
  Result<std::uint64_t> Size() const;
  Result<FileTime> Time() const;
  [[nodiscard]] Win32Error SetTime(FileTime time);
  [[nodiscard]] Win32Error Close();

  struct State;

 private:
  friend class FileSystem;
  explicit DosFile(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// One entry of a directory listing.
struct FindData {
  std::string name;       // long name as stored, code page 1252
  std::string shortName;  // 8.3 alias, empty when the long name already is one
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  FileTime time = 0;
};

// A directory search (find first / find next). Move-only.
class DirSearch {
 public:
  DirSearch();
  ~DirSearch();
  DirSearch(DirSearch&& other) noexcept;
  DirSearch& operator=(DirSearch&& other) noexcept;
  DirSearch(const DirSearch&) = delete;
  DirSearch& operator=(const DirSearch&) = delete;

  // The entry found last. When the search lets every kind of entry through,
  // its attributes, size and time are read from the disk only when first
  // asked for, as a walk needs names and directories alone.
  const FindData& Current() const;
  // The long name of the entry found last, and whether it is a directory
  // (from the listing when the host said so there): no disk access.
  const std::string& CurrentName() const;
  bool CurrentIsDirectory() const;
  // Moves to the next matching entry; kErrorNoMoreFiles at the end.
  [[nodiscard]] Win32Error Next();
  void Close();

  struct State;

 private:
  friend class FileSystem;
  explicit DirSearch(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace nox
