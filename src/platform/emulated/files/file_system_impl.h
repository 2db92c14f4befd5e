#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"
#include "platform/emulated/files/drive_links.h"
#include "platform/file_system.h"
#include "platform/emulated/files/host_dir.h"
#include "platform/emulated/files/listing_cache.h"
#include "platform/emulated/machine/machine_ini.h"

namespace nox {

// Bytes that the files of a drive with a set capacity use. Computed by a
// walk when first needed after any file service call on the drive, then
// kept up to date by the writes of the open files.
struct DriveUsage {
  bool valid = false;
  std::uint64_t used = 0;
};

// The open files of one file system whose written bytes are still held
// back: each is handed to the host before any other file service call and
// when the file system goes.
struct PendingWriters {
  std::vector<DosFile::State*> states;

  void FlushAll();
};

// A DOS path resolved on the host.
struct Located {
  DosLocation dos;                     // absolute; existing names as stored
  std::vector<std::string> hostNames;  // host names of dos.parts
  std::string root;                    // host root of the drive or share
  std::string parent;                  // host directory that holds the last name
  std::string host;                    // host path of the location
  bool exists = false;
  bool blocked = false;  // the last name is a link that may not be followed
  struct stat st {};     // followed stat when it exists

  bool IsRoot() const { return dos.parts.empty(); }
  bool IsDir() const { return exists && S_ISDIR(st.st_mode); }
};

struct FileSystem::Impl : CurrentDirs {
  Impl(std::filesystem::path dir, MachineIni& ini, std::function<std::string(char)> typeName);
  ~Impl() override;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // A current directory as the names stored on disk, with the host names
  // that they were found under while the root stays the same.
  struct WorkingDir {
    DosLocation dos;
    std::vector<std::string> hostNames;
    std::string root;
    std::string host;  // the directory's host path
  };

  std::string machineDir;
  int machineFd = -1;
  std::unique_ptr<DriveLinks> links;
  MachineIni& settings;
  std::function<std::string(char)> driveTypeName;
  mode_t umask = 022;

  std::array<WorkingDir, 26> driveDirs;
  WorkingDir uncDir;
  // Directories resolved lately, so that a run of calls in the same few
  // directories does not look up every name of their paths again.
  std::array<WorkingDir, 4> recent;
  std::size_t recentNext = 0;
  ListingCache listings;
  bool currentIsUnc = false;
  char currentDrive = 'C';

  std::array<std::shared_ptr<DriveUsage>, 26> usage;
  // Shared with the open files, which may outlive the file system.
  std::shared_ptr<PendingWriters> writers = std::make_shared<PendingWriters>();

  const DosLocation& Current() const override;
  const DosLocation& CurrentOf(char drive) const override;

  // Host root of a drive: kErrorPathNotFound when the machine has no such
  // drive (or it leads out of the machine), kErrorNotReady when its medium
  // is absent.
  Result<std::string> DriveRoot(char drive);
  Result<std::string> RootOf(const DosLocation& location);
  HostBounds BoundsOf(const std::string& root) const { return {root, machineDir}; }
  HostAnchor Anchor() const { return {machineFd < 0 ? AT_FDCWD : machineFd, machineDir}; }

  // Resolves a path; the last name need not exist, every directory above
  // it must (kErrorPathNotFound otherwise). A directory known from earlier
  // calls is checked again unless the caller checks it itself (and calls
  // again with checking when it is gone); its stat is then not filled in.
  Result<Located> Locate(std::string_view path);
  Result<Located> LocateAt(const DosLocation& location, bool checkKnown = true);
  // The absolute form of a path without touching the disk.
  Result<DosLocation> AbsoluteOf(std::string_view path, bool wildcardLast = false);

  DriveSettings SettingsOf(const DosLocation& location);
  // The error a machine.ini [Faults] entry such as "delete-fails" (or
  // "delete-fails 32") makes the operation named by word fail with.
  std::optional<Win32Error> FaultOf(const DosLocation& location, std::string_view word);
  // kErrorWriteProtect when the location's drive is write-protected.
  Win32Error CheckWritable(const DosLocation& location);
  const std::shared_ptr<DriveUsage>& UsageOf(char drive) const;

  // The current or recent directory that shares the longest beginning with
  // a location on the same root, and the length of that beginning.
  const WorkingDir* KnownPrefix(const DosLocation& location, const std::string& root,
                                std::size_t& length) const;
  // The host path of the first count names of a known directory.
  static std::string HostPrefix(const WorkingDir& dir, std::size_t count);
  void Remember(const Located& at, std::size_t known);
  bool IsCurrentDir(const WorkingDir* dir) const;

  void SetCurrent(Located&& dir);
  // Whether a directory is the current directory of a drive or share or,
  // unless exactOnly, holds one.
  bool HoldsCurrentDir(const Located& dir, bool exactOnly) const;
};

// The sum of the sizes of the files below a host directory.
std::uint64_t UsedBytes(const std::string& root);

// Maps an errno of a host call to the error Windows reports for it.
Win32Error ErrorFromErrno(int error);

}  // namespace nox
