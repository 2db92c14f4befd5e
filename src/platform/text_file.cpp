#include "platform/text_file.h"

#include "platform/ansi_string.h"

namespace nox {

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool inLine = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\x1a') break;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      inLine = false;
      continue;
    }
    inLine = true;
    if (line.size() < kShortStringMax) line += c;
  }
  if (inLine) lines.push_back(line);
  return lines;
}

Result<std::vector<std::string>> ReadTextLines(FileSystem& files, std::string_view path) {
  auto file = files.Open(path, OpenMode::Read);
  if (!file.ok()) return Failure<std::vector<std::string>>(file.error);
  std::string text;
  char block[4096];
  for (;;) {
    auto got = file.value.Read(block, sizeof block);
    if (!got.ok()) return Failure<std::vector<std::string>>(got.error);
    if (got.value == 0) break;
    text.append(block, got.value);
  }
  return Success(SplitTextLines(text));
}

Win32Error WriteTextLines(FileSystem& files, std::string_view path,
                          const std::vector<std::string>& lines) {
  auto file = files.Create(path);
  if (!file.ok()) return file.error;
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  Win32Error error = text.empty() ? kErrorSuccess : file.value.Write(text.data(), text.size());
  Win32Error closed = file.value.Close();
  return error != kErrorSuccess ? error : closed;
}

}  // namespace nox
