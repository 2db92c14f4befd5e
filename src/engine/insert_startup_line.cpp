#include "engine/insert_startup_line.h"

#include <array>
#include <vector>

#include "platform/ansi_string.h"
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
  IgnoreError(files.Delete(kTempStartupFile));

  auto old = ReadTextLines(files, FileName);
  // A start-up file that exists but cannot be read stays as it is.
  if (!old.ok() && !IsMissing(old.error)) return;

  std::vector<std::string> lines;
  if (old.ok()) {
    lines.push_back(Short(NewLine));
    for (const std::string& line : old.value) {
      if (line.empty() || KeepStartupLine(line, ProgramWord)) lines.push_back(line);
    }
  }
  // Only a work file written whole may take the start-up file's place.
  if (WriteTextLines(files, kTempStartupFile, lines) != kErrorSuccess) {
    IgnoreError(files.Delete(kTempStartupFile));
    return;
  }

  // Read-only, hidden or system: the file is rewritten all the same.
  IgnoreError(files.SetAttributes(FileName, kAttrArchive));
  IgnoreError(files.SetAttributes(BackupName, kAttrNormal));
  IgnoreError(files.Delete(BackupName));
  const bool movedToBackup = files.Rename(FileName, BackupName) == kErrorSuccess;
  // A start-up file whose new content cannot take its place gets its old
  // content back rather than none.
  if (files.Rename(kTempStartupFile, FileName) != kErrorSuccess && movedToBackup) {
    IgnoreError(files.Rename(BackupName, FileName));
  }
}

}  // namespace nox
