#include "platform/private_profile.h"

#include <string>

#include "platform/ini_document.h"

namespace nox {
namespace {

Result<std::string> ReadWholeFile(FileSystem& files, std::string_view path) {
  auto file = files.Open(path, OpenMode::Read);
  if (!file.ok()) return Failure<std::string>(file.error);
  std::string text;
  char block[4096];
  for (;;) {
    auto got = file.value.Read(block, sizeof block);
    if (!got.ok()) return Failure<std::string>(got.error);
    if (got.value == 0) return Success(std::move(text));
    text.append(block, got.value);
  }
}

Win32Error WriteWholeFile(FileSystem& files, std::string_view path, const std::string& text) {
  auto file = files.Create(path);
  if (!file.ok()) return file.error;
  Win32Error error = text.empty() ? kErrorSuccess : file.value.Write(text.data(), text.size());
  Win32Error closed = file.value.Close();
  return error != kErrorSuccess ? error : closed;
}

}  // namespace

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
    files.Delete(work);
    return error;
  }
  if (Win32Error error = files.Delete(path)) {
    files.Delete(work);
    return error;
  }
  return files.Rename(work, path);
}

}  // namespace nox
