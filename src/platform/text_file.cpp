/*
 * Moves whole files and DOS text lines between a FileSystem and memory. ReadTextLines reads the
 * bytes through ReadWholeFile and splits them with SplitTextLines. WriteTextLines ends each line
 * with CR LF and writes the lot through WriteWholeFile.
 */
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
      // A CR LF pair ends a single line, so "a\r\nb" gives two lines, while "a\n\rb" gives three.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(line);
      line.clear();
      inLine = false;
      continue;
    }
    inLine = true;
    // Characters past the limit are still consumed, so an overlong line is cut short rather than
    // split into two lines.
    if (line.size() < kShortStringMax) line += c;
  }
  // A last line without a line end still counts. Text that ends in CR LF adds no empty line after
  // it.
  if (inLine) lines.push_back(line);
  return lines;
}

Result<std::string> ReadWholeFile(FileSystem& files, std::string_view path) {
  auto file = files.Open(path, OpenMode::Read);
  if (!file.ok()) return Failure<std::string>(file.error);
  std::string bytes;
  char block[4096];
  for (;;) {
    auto got = file.value.Read(block, sizeof block);
    if (!got.ok()) return Failure<std::string>(got.error);
    // A read of zero bytes is taken as the end of the file.
    if (got.value == 0) return Success(std::move(bytes));
    bytes.append(block, got.value);
  }
}

Win32Error WriteWholeFile(FileSystem& files, std::string_view path, std::string_view bytes) {
  auto file = files.Create(path);
  if (!file.ok()) return file.error;
  Win32Error error = bytes.empty() ? kErrorSuccess : file.value.Write(bytes.data(), bytes.size());
  Win32Error closed = file.value.Close();
  // Close runs even after a failed write, and the write's error is the one reported.
  return error != kErrorSuccess ? error : closed;
}

Result<std::vector<std::string>> ReadTextLines(FileSystem& files, std::string_view path) {
  auto bytes = ReadWholeFile(files, path);
  if (!bytes.ok()) return Failure<std::vector<std::string>>(bytes.error);
  return Success(SplitTextLines(bytes.value));
}

Win32Error WriteTextLines(FileSystem& files, std::string_view path,
                          const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return WriteWholeFile(files, path, text);
}

}  // namespace nox
