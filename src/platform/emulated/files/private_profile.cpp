#include "platform/private_profile.h"

#include <string>

#include "platform/emulated/files/ini_document.h"
#include "platform/text_file.h"

namespace nox {

Win32Error WritePrivateProfileString(FileSystem& files, std::string_view section,
                                     std::string_view key, std::string_view value,
                                     std::string_view path) {
  auto old = ReadWholeFile(files, path);
  bool missing = old.error == kErrorFileNotFound;
  if (!old.ok() && !missing) return old.error;

  IniDocument doc = IniDocument::Parse(old.value);
  doc.Set(section, key, value);
  if (missing) return WriteWholeFile(files, path, doc.Text());

  const std::string work = std::string(path) + "$";
  if (Win32Error error = WriteWholeFile(files, work, doc.Text())) {
    IgnoreError(files.Delete(work));
    return error;
  }
  if (Win32Error error = files.Delete(path)) {
    IgnoreError(files.Delete(work));
    return error;
  }
  if (Win32Error error = files.Rename(work, path)) {
    // The old text goes back where it was rather than leave no file at all.
    IgnoreError(WriteWholeFile(files, path, old.value));
    return error;
  }
  return kErrorSuccess;
}

}  // namespace nox
