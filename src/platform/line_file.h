#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace nox {

// A host file (or pipe) that the program writes lines to as they happen:
// the journal. What a backend guarantees: a line is written whole or the
// write fails; a reader that went away makes the write fail and ends
// nothing else.
class LineFile {
 public:
  struct State;

  LineFile();
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  // Opens (truncates) the file; false when it cannot be written.
  bool Open(const std::filesystem::path& file);
  bool IsOpen() const;
  // False when the line could not be written whole; Error() then says why.
  bool Write(std::string_view line);
  std::string Error() const;
  void Close();

 private:
  std::unique_ptr<State> state_;
};

}  // namespace nox
