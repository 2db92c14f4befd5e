#include "platform/private_profile.h"

#include <string>

#include "platform/crash_point.h"
#include "platform/ini_document.h"
#include "platform/text_file.h"

namespace nox {
namespace {

std::string WorkFileOf(std::string_view path) { return std::string(path) + "$"; }

}  // namespace

ProfileRecovery RecoverPrivateProfile(FileSystem& files, std::string_view path) {
  const std::string work = WorkFileOf(path);
  if (!files.FileExists(work)) return ProfileRecovery::NothingLeft;
  const auto file = files.GetAttributes(path);
  if (file.ok()) {
    // The file is whole; the work file is a change that never took its
    // place, and the next write makes it again.
    files.Delete(work);
    return ProfileRecovery::WorkFileDiscarded;
  }
  if (file.error != kErrorFileNotFound) return ProfileRecovery::NothingLeft;
  // A work file is only ever written beside an existing file, so one found
  // alone was written whole before that file went.
  files.SetAttributes(work, kAttrArchive);
  return files.Rename(work, path) == kErrorSuccess ? ProfileRecovery::FileRestored
                                                   : ProfileRecovery::NothingLeft;
}

Win32Error WritePrivateProfileString(FileSystem& files, std::string_view section,
                                     std::string_view key, std::string_view value,
                                     std::string_view path) {
  RecoverPrivateProfile(files, path);
  auto old = ReadWholeFile(files, path);
  const bool missing = old.error == kErrorFileNotFound;
  if (!old.ok() && !missing) return old.error;
  if (missing) {
    if (Win32Error error = WriteWholeFile(files, path, "")) return error;
    CrashPoint("profile-created");
  }

  IniDocument doc = IniDocument::Parse(old.value);
  doc.Set(section, key, value);
  const std::string work = WorkFileOf(path);
  Win32Error error = WriteWholeFile(files, work, doc.Text());
  if (error == kErrorSuccess) {
    CrashPoint("profile-written");
    error = files.RenameReplacing(work, path);
  }
  if (error != kErrorSuccess) {
    files.Delete(work);
    // A file that was not there before is not left behind empty.
    if (missing) files.Delete(path);
  }
  return error;
}

}  // namespace nox
