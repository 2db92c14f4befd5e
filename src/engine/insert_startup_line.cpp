#include "engine/insert_startup_line.h"

#include <array>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/crash_point.h"
#include "platform/text_file.h"

namespace nox {
namespace {

// First words that protect a line whatever follows them.
constexpr std::array<std::string_view, 4> kProtectedFirstWords = {"REM", "PATH", "ECHO", "SET"};

bool IsProtectedFirstWord(std::string_view word) {
  for (std::string_view keyword : kProtectedFirstWords) {
    if (word == keyword) return true;
  }
  return false;
}

bool IsMissing(Win32Error error) {
  return error == kErrorFileNotFound || error == kErrorPathNotFound;
}

// A copy of the start-up file's bytes in the work file, with the file's date.
Win32Error WriteCopyToWorkFile(FileSystem& files, const std::string& FileName, std::string_view bytes) {
  auto source = files.Open(FileName, OpenMode::Read);
  if (!source.ok()) return source.error;
  const auto time = source.value.Time();
  source.value.Close();
  if (!time.ok()) return time.error;
  auto copy = files.Create(kTempStartupFile);
  if (!copy.ok()) return copy.error;
  Win32Error error = bytes.empty() ? kErrorSuccess : copy.value.Write(bytes.data(), bytes.size());
  if (error == kErrorSuccess) error = copy.value.SetTime(time.value);
  const Win32Error closed = copy.value.Close();
  return error != kErrorSuccess ? error : closed;
}

// The previous content goes to BackupName through the work file, so that
// the backup is at every instant the earlier one or this one, whole. False
// when it could not be made: the start-up file is then left as it is.
bool BackUpStartupFile(FileSystem& files, const std::string& FileName, std::string_view bytes,
                       const std::string& BackupName) {
  if (WriteCopyToWorkFile(files, FileName, bytes) != kErrorSuccess) {
    files.Delete(kTempStartupFile);
    return false;
  }
  CrashPoint("autoexec-insert-backup-written");
  files.SetAttributes(BackupName, kAttrNormal);
  CrashPoint("autoexec-insert-backup-attributes-cleared");
  if (files.RenameReplacing(kTempStartupFile, BackupName) != kErrorSuccess) {
    files.Delete(kTempStartupFile);
    return false;
  }
  CrashPoint("autoexec-insert-backed-up");
  return true;
}

}  // namespace

bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool KeepStartupLine(std::string_view line, std::string_view ProgramWord) {
  const std::string program = UpperAscii(ProgramWord);
  std::size_t pos = 0;
  for (int wordNumber = 1; pos < line.size(); ++wordNumber) {
    while (pos < line.size() && !IsWordChar(line[pos])) ++pos;
    std::string word;
    while (pos < line.size() && IsWordChar(line[pos])) word += line[pos++];
    word = UpperAscii(word);
    bool namesDirectory = pos < line.size() && line[pos] == '\\';
    if (word.empty() || namesDirectory) continue;
    if (wordNumber == 1 && IsProtectedFirstWord(word)) return true;
    if (word == program) return false;
  }
  return true;
}

void InsertStartupLine(FileSystem& files, const std::string& FileName,
                       const std::string& BackupName, const std::string& ProgramWord,
                       const std::string& NewLine) {
  files.Delete(kTempStartupFile);

  auto old = ReadWholeFile(files, FileName);
  const bool missing = IsMissing(old.error);
  // A start-up file that exists but cannot be read stays as it is.
  if (!old.ok() && !missing) return;

  std::vector<std::string> lines;
  if (!missing) {
    if (!BackUpStartupFile(files, FileName, old.value, BackupName)) return;
    lines.push_back(Short(NewLine));
    for (const std::string& line : SplitTextLines(old.value)) {
      if (line.empty() || KeepStartupLine(line, ProgramWord)) lines.push_back(line);
    }
  }
  // Only a work file written whole may take the start-up file's place.
  if (WriteTextLines(files, kTempStartupFile, lines) != kErrorSuccess) {
    files.Delete(kTempStartupFile);
    return;
  }
  CrashPoint("autoexec-insert-written");
  // Read-only, hidden or system: the file is rewritten all the same.
  files.SetAttributes(FileName, kAttrArchive);
  CrashPoint("autoexec-insert-attributes-set");
  if (files.RenameReplacing(kTempStartupFile, FileName) != kErrorSuccess) {
    files.Delete(kTempStartupFile);
  }
}

}  // namespace nox
