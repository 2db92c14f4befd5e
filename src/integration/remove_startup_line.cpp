#include "integration/remove_startup_line.h"

#include <vector>

#include "platform/ansi_string.h"
#include "platform/crash_point.h"
#include "platform/text_file.h"

namespace nox {

std::string CommandWord(std::string_view line) {
  std::size_t lastBackslash = line.rfind('\\');
  if (lastBackslash != std::string_view::npos) line.remove_prefix(lastBackslash + 1);
  std::string word = UpperAscii(line);
  std::size_t blank = word.find(' ');
  if (blank != std::string::npos) word.erase(blank);
  return word;
}

void RemoveStartupLine(FileSystem& files, const std::string& programName) {
  auto old = ReadTextLines(files, kAutoexecBat);
  bool missing = old.error == kErrorFileNotFound || old.error == kErrorPathNotFound;
  // An AUTOEXEC.BAT that exists but cannot be read stays as it is.
  if (!old.ok() && !missing) return;

  std::vector<std::string> lines;
  for (const std::string& line : old.value) {
    if (line.size() < programName.size() || CommandWord(line) != programName) {
      lines.push_back(line);
    }
  }
  // A work file that was not written whole never takes AUTOEXEC.BAT's place.
  if (WriteTextLines(files, kAutoexecNow, lines) != kErrorSuccess) {
    files.Delete(kAutoexecNow);
    return;
  }
  CrashPoint("autoexec-remove-written");
  if (files.RenameReplacing(kAutoexecNow, kAutoexecBat) != kErrorSuccess) files.Delete(kAutoexecNow);
}

}  // namespace nox
