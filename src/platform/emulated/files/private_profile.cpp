/*
 * Sets one key of an INI profile by rewriting the whole file. After recovery, the current text is
 * parsed, changed, written to a work file named by appending "$" to the path, and renamed over the
 * profile. A missing profile is first created empty, and CrashPoint marks the steps in between.
 */
#include "platform/private_profile.h"

#include <string>

#include "platform/crash_point.h"
#include "platform/emulated/files/ini_document.h"
#include "platform/text_file.h"

namespace nox {
namespace {

std::string WorkFileOf(std::string_view path) { return std::string(path) + "$"; }

}  // namespace

Win32Error WritePrivateProfileString(FileSystem& files, std::string_view section,
                                     std::string_view key, std::string_view value,
                                     std::string_view path) {
  RecoverPrivateProfile(files, path);
  auto old = ReadWholeFile(files, path);
  const bool missing = old.error == kErrorFileNotFound;
  // Only a missing file is tolerated; any other read error returns before anything is written.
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
    IgnoreError(files.Delete(work));
    // A file that was not there before is not left behind empty.
    if (missing) IgnoreError(files.Delete(path));
  }
  return error;
}

}  // namespace nox
