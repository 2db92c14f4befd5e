#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/win32_error.h"

namespace nox {

// Drive types as Windows reports them for a root directory.
inline constexpr unsigned kDriveUnknown = 0;
inline constexpr unsigned kDriveNoRootDir = 1;
inline constexpr unsigned kDriveRemovable = 2;
inline constexpr unsigned kDriveFixed = 3;
inline constexpr unsigned kDriveRemote = 4;
inline constexpr unsigned kDriveCdRom = 5;
inline constexpr unsigned kDriveRamDisk = 6;

// The file services: Windows' create, read, write, seek, size, time,
// attributes, delete, rename, make and remove directory, change directory,
// find first / find next, drive type, free space and short names.
// Paths are DOS paths in code page 1252: "C:\DIR\FILE.EXT", "A:NAME"
// (relative to A:'s current directory), "\DIR" (root of the current drive),
// "NAME" (current directory), "\\SERVER\SHARE\...".
//
// What every backend guarantees: names compare without regard to case and
// keep their case; nothing throws, every failure is the Win32 error code
// Windows gives for it (2 file not found, 3 path not found, 5 access
// denied, 19 write-protected, 21 drive not ready, 23 damaged medium,
// 112 disk full, 145 directory not empty, 183 already exists, 267 not a
// directory); a read-only file is refused for writing, deleting and
// renaming; each drive keeps its own current directory.
class FileSystem {
 public:
  struct Impl;

  explicit FileSystem(std::unique_ptr<Impl> impl);
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // Opens an existing file (never creates one).
  [[nodiscard]] Result<DosFile> Open(std::string_view path, OpenMode mode);
  // Creates a file, or truncates an existing one, open for reading and writing.
  [[nodiscard]] Result<DosFile> Create(std::string_view path);

  Result<std::uint32_t> GetAttributes(std::string_view path);
  [[nodiscard]] Win32Error SetAttributes(std::string_view path, std::uint32_t attributes);
  [[nodiscard]] Win32Error Delete(std::string_view path);
  [[nodiscard]] Win32Error Rename(std::string_view from, std::string_view to);
  // Moves a file onto a name in one step, replacing the file of that name if
  // there is one (MoveFileEx with MOVEFILE_REPLACE_EXISTING and
  // MOVEFILE_WRITE_THROUGH): at every instant the name holds the old file or
  // the new one, and both the content and the move are on the disk when this
  // returns. Refused as Rename refuses, and besides when the replaced file is
  // read-only, a directory, or cannot be deleted.
  [[nodiscard]] Win32Error RenameReplacing(std::string_view from, std::string_view to);
  [[nodiscard]] Win32Error MakeDir(std::string_view path);
  [[nodiscard]] Win32Error RemoveDir(std::string_view path);

  // Changes the current directory of the path's drive and makes that drive
  // the current drive. Each drive keeps its own current directory.
  [[nodiscard]] Win32Error ChangeDir(std::string_view path);
  // Full DOS path of the current directory of the current drive ("C:\WINDOWS").
  std::string CurrentDir() const;
  // Full DOS path of a drive's current directory ("A:\").
  std::string CurrentDirOf(char drive) const;

  // Lists the entries that match a wildcard pattern ("*.*", "A:\*.*").
  // Normal files always match; hidden, system, directory and volume-label
  // entries only when their bits are in attributeMask. No match gives
  // kErrorFileNotFound; a missing directory kErrorPathNotFound; a drive
  // without a medium kErrorNotReady.
  Result<DirSearch> FindFirst(std::string_view pattern, std::uint32_t attributeMask);

  // Free bytes on a drive ('A'..'Z').
  Result<std::uint64_t> FreeSpace(char drive);
  // Drive type of a root path such as "A:\" (kDriveNoRootDir when the
  // machine has no such drive).
  unsigned DriveType(std::string_view root);
  Result<std::string> VolumeLabel(char drive);
  // The drive whose files a drive's medium would share: its root is that
  // drive's root, lies inside it or holds it. Such a drive is not ready.
  std::optional<char> SharesFilesWith(char drive);

  // The 8.3 form of an existing path ("C:\PROGRA~1\NOXWL").
  Result<std::string> ShortPath(std::string_view path);
  // The absolute DOS form of a path, resolved against the current directories.
  Result<std::string> FullPath(std::string_view path);
  bool FileExists(std::string_view path);
  bool DirectoryExists(std::string_view path);

  // The host's own path behind a DOS path (its last component need not
  // exist); on Windows the path itself.
  Result<std::filesystem::path> HostPath(std::string_view path);
  // The DOS path of a host path inside one of the machine's drives.
  Result<std::string> DosPathOf(const std::filesystem::path& hostPath);

  // A backend may keep written bytes back and hand them to the system in
  // large blocks; this hands over what every open file still holds. A
  // program that ends without unwinding its stack calls it first.
  void FlushWrites();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace nox
