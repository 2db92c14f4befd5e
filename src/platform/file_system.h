#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/win32_error.h"

namespace nox {

class MachineIni;

// Drive types as Windows reports them for a root directory.
inline constexpr unsigned kDriveUnknown = 0;
inline constexpr unsigned kDriveNoRootDir = 1;
inline constexpr unsigned kDriveRemovable = 2;
inline constexpr unsigned kDriveFixed = 3;
inline constexpr unsigned kDriveRemote = 4;
inline constexpr unsigned kDriveCdRom = 5;
inline constexpr unsigned kDriveRamDisk = 6;

// The file services of the emulated machine, with DOS semantics enforced
// here rather than by the host: case-insensitive, case-preserving names;
// attributes kept in the user.DOSATTRIB extended attribute as Wine keeps
// them; read-only files refused for writing, deleting and renaming; media
// that are absent, write-protected, full or damaged as machine.ini says.
// Paths are DOS paths in code page 1252: "C:\DIR\FILE.EXT", "A:NAME"
// (relative to A:'s current directory), "\DIR" (root of the current drive),
// "NAME" (current directory), "\\SERVER\SHARE\..." (a [Shares] entry).
// Nothing ever resolves outside the machine directory.
class FileSystem {
 public:
  // driveTypeName answers "floppy", "hd", "cdrom", "network", "ramdisk" or
  // "" for a drive letter (the machine wires it to the registry).
  FileSystem(std::filesystem::path machineDir, MachineIni& settings,
             std::function<std::string(char)> driveTypeName);
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // Opens an existing file (never creates one).
  Result<DosFile> Open(std::string_view path, OpenMode mode);
  // Creates a file, or truncates an existing one, open for reading and writing.
  Result<DosFile> Create(std::string_view path);

  Result<std::uint32_t> GetAttributes(std::string_view path);
  Win32Error SetAttributes(std::string_view path, std::uint32_t attributes);
  Win32Error Delete(std::string_view path);
  Win32Error Rename(std::string_view from, std::string_view to);
  // Moves a file onto a name in one step, replacing the file of that name if
  // there is one (MoveFileEx with MOVEFILE_REPLACE_EXISTING and
  // MOVEFILE_WRITE_THROUGH): at every instant the name holds the old file or
  // the new one, and both the content and the move are on the disk when this
  // returns. Refused as Rename refuses, and besides when the replaced file is
  // read-only, a directory, or cannot be deleted.
  Win32Error RenameReplacing(std::string_view from, std::string_view to);
  Win32Error MakeDir(std::string_view path);
  Win32Error RemoveDir(std::string_view path);

  // Changes the current directory of the path's drive and makes that drive
  // the current drive. Each drive keeps its own current directory.
  Win32Error ChangeDir(std::string_view path);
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

  // Free bytes on a drive ('A'..'Z'). With a Capacity in machine.ini this is
  // the capacity less what the files use; otherwise the host's free space.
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

  // The host path behind a DOS path (its last component need not exist).
  Result<std::filesystem::path> HostPath(std::string_view path);
  // The DOS path of a host path inside one of the machine's drives.
  Result<std::string> DosPathOf(const std::filesystem::path& hostPath);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace nox
