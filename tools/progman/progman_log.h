#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace nox {

// The Program Manager's log in the machine: one line for every command it
// received and its outcome, and for every conversation begun or ended.
class ProgmanLog {
 public:
  explicit ProgmanLog(std::filesystem::path file) : file_(std::move(file)) {}

  // One line: the time, then the text (code page 1252; line breaks and other
  // control characters shown as \xNN so that each entry stays one line).
  void Write(std::string_view ansiText) const;

 private:
  std::filesystem::path file_;
};

}  // namespace nox
