/*
 * Implements the FileSystem path services by resolving names through Impl::Locate or LocateAt and
 * formatting results with FormatDosPath. ChangeDir stores a location as current only after it
 * resolves to an existing directory. FullPath works on the parsed path without touching the disk.
 * DosPathOf maps a host path back to the drive with the longest matching root, and ShortPath
 * rebuilds a path from the aliases of each name within its host directory.
 */
#include "platform/emulated/files/emulated_file_system.h"

#include <sys/stat.h>

#include "platform/ansi_string.h"
#include "platform/emulated/files/file_system_impl.h"
#include "platform/emulated/files/short_names.h"

namespace nox {

FileSystem::FileSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FileSystem::~FileSystem() = default;

EmulatedFileSystem::EmulatedFileSystem(std::filesystem::path machineDir, MachineIni& settings,
                                       std::function<std::string(char)> driveTypeName)
    : FileSystem(std::make_unique<Impl>(std::move(machineDir), settings, std::move(driveTypeName))) {}

void FileSystem::FlushWrites() { impl_->writers->FlushAll(); }

Win32Error FileSystem::ChangeDir(std::string_view path) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return at.error;
  // A name behind a link that may not be followed is refused; anything else missing is not found.
  if (!at.value.exists) return at.value.blocked ? kErrorAccessDenied : kErrorPathNotFound;
  if (!at.value.IsDir()) return kErrorDirectory;
  impl_->SetCurrent(std::move(at.value));
  return kErrorSuccess;
}

std::string FileSystem::CurrentDir() const { return FormatDosPath(impl_->Current()); }

std::string FileSystem::CurrentDirOf(char drive) const {
  // A non-letter drive has no current directory and gives an empty string.
  char letter = UpperAscii(std::string(1, drive))[0];
  if (letter < 'A' || letter > 'Z') return {};
  return FormatDosPath(impl_->CurrentOf(letter));
}

Result<std::string> FileSystem::FullPath(std::string_view path) {
  auto parsed = ParseDosPath(path);
  if (!parsed.ok()) return Failure<std::string>(parsed.error);
  DosLocation location = Absolute(parsed.value, *impl_);
  std::string full = FormatDosPath(location);
  if (parsed.value.trailingSeparator && !location.IsRoot()) full += '\\';
  return Success(full);
}

bool FileSystem::FileExists(std::string_view path) {
  auto at = impl_->Locate(path);
  return at.ok() && at.value.exists && !at.value.IsDir();
}

bool FileSystem::DirectoryExists(std::string_view path) {
  auto at = impl_->Locate(path);
  return at.ok() && at.value.IsDir();
}

Result<std::filesystem::path> FileSystem::HostPath(std::string_view path) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return Failure<std::filesystem::path>(at.error);
  if (at.value.blocked) return Failure<std::filesystem::path>(kErrorAccessDenied);
  return Success(std::filesystem::path(at.value.host));
}

Result<std::string> FileSystem::DosPathOf(const std::filesystem::path& hostPath) {
  std::error_code ec;
  // weakly_canonical resolves links in the existing part of the path, so a path reached through a
  // link maps to where its target lies.
  std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(hostPath), ec);
  if (ec) return Failure<std::string>(kErrorPathNotFound);
  const std::string text = full.string();
  char bestDrive = 0;
  std::string bestRoot;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    auto root = impl_->DriveRoot(drive);
    // Only strictly longer roots replace the best match, so the deepest one wins: with C at /m/c
    // and D at /m/c/d, /m/c/d/x maps to D. On equal length the earlier letter stays.
    if (!root.ok() || root.value.size() <= bestRoot.size()) continue;
    const std::string& r = root.value;
    if (text == r || IsBelow(text, r)) {
      bestDrive = drive;
      bestRoot = r;
    }
  }
  if (bestDrive == 0) return Failure<std::string>(kErrorPathNotFound);
  DosLocation location;
  location.drive = bestDrive;
  for (const auto& part : std::filesystem::path(text.substr(bestRoot.size()))) {
    std::string name = part.string();
    if (name.empty() || name == "/") continue;
    // Host names are UTF-8; DOS names are ANSI.
    location.parts.push_back(AnsiFromUtf8(name));
  }
  return Success(FormatDosPath(location));
}

Result<std::string> FileSystem::ShortPath(std::string_view path) {
  auto parsed = ParseDosPath(path);
  if (!parsed.ok()) return Failure<std::string>(parsed.error);
  auto at = impl_->LocateAt(Absolute(parsed.value, *impl_));
  if (!at.ok()) return Failure<std::string>(at.error);
  const Located& file = at.value;
  if (!file.exists) return Failure<std::string>(file.blocked ? kErrorAccessDenied : kErrorFileNotFound);
  DosLocation shortForm = file.dos;
  std::string dir = file.root;
  for (std::size_t i = 0; i < file.dos.parts.size(); ++i) {
    const std::string& name = file.dos.parts[i];
    // A name that is already short is only case-folded.
    if (IsShortName(name)) {
      shortForm.parts[i] = FoldCase(name);
    } else {
      // A long name's alias depends on the other names in its directory, so the whole listing goes
      // to ShortNames. The entry is matched by the host name found when resolving, and if none
      // matches the long name stays.
      auto listing = ListHostDir(dir);
      if (!listing.ok()) return Failure<std::string>(kErrorPathNotFound);
      std::vector<std::string> names;
      for (const HostDirEntry& e : listing.value) names.push_back(e.name);
      std::vector<std::string> aliases = ShortNames(names);
      for (std::size_t k = 0; k < listing.value.size(); ++k) {
        if (listing.value[k].hostName == file.hostNames[i]) shortForm.parts[i] = aliases[k];
      }
    }
    // Descends by host name, since the DOS name may differ in case or form.
    dir = JoinHost(dir, file.hostNames[i]);
  }
  std::string out = FormatDosPath(shortForm);
  if (parsed.value.trailingSeparator && !shortForm.IsRoot()) out += '\\';
  return Success(out);
}

}  // namespace nox
