#include "platform/private_profile.h"

#include <windows.h>

#include <string>

#include "platform/crash_point.h"
#include "platform/text_file.h"
#include "platform/win32/last_error.h"

// windows.h names the ANSI service by the same name as the routine here.
#undef WritePrivateProfileString

namespace nox {

// The system's private-profile service writes the entry, on a copy of the
// file ("<file>$") that then replaces the file in one step: the service
// itself rewrites a file in place, and a program killed meanwhile would
// leave it cut short.
Win32Error WritePrivateProfileString(FileSystem& files, std::string_view section, std::string_view key,
                                     std::string_view value, std::string_view path) {
  RecoverPrivateProfile(files, path);
  const auto old = files.GetAttributes(path);
  const bool missing = old.error == kErrorFileNotFound;
  if (!old.ok() && !missing) return old.error;
  // Refused as Windows refuses it (Wine lets a user who may write every host
  // file write it).
  if (old.ok() && (old.value & kAttrReadOnly) != 0) return kErrorAccessDenied;
  if (missing) {
    if (Win32Error error = WriteWholeFile(files, path, "")) return error;
    CrashPoint("profile-created");
  }

  const std::string file(path);
  const std::string work = file + "$";
  Win32Error error = kErrorSuccess;
  if (!CopyFileA(file.c_str(), work.c_str(), FALSE)) {
    error = win32::LastError();
  } else if (!WritePrivateProfileStringA(std::string(section).c_str(), std::string(key).c_str(),
                                         std::string(value).c_str(), work.c_str())) {
    error = win32::LastError();
  } else {
    // Windows 95 keeps the last file in memory until asked to write it.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, work.c_str());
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
