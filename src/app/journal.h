#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nox {

// The run's journal: JSON Lines, one object a line, written as it happens.
// Texts are given in code page 1252 and written as UTF-8 JSON strings.
class Journal {
 public:
  using Value = std::variant<std::string, long long, bool, std::vector<std::string>>;
  struct Field {
    std::string key;
    Value value;
  };

  Journal() = default;  // records nothing
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Opens (truncates) the journal file; false when it cannot be written.
  bool Open(const std::filesystem::path& file);
  bool IsOpen() const { return fd_ >= 0; }

  // {"event":name, ...fields}. The first line that cannot be written is
  // reported on standard error; the journal then stays as it was, since a
  // journal with a gap would tell a wrong story.
  void Event(std::string_view name, const std::vector<Field>& fields);

  // A line could not be written: the journal is incomplete.
  bool Failed() const { return !failure_.empty(); }
  // Why, with the journal's file name.
  const std::string& Failure() const { return failure_; }

  // One JSON string literal of an ANSI text, quotes included.
  static std::string Quote(std::string_view ansi);

 private:
  int fd_ = -1;
  std::filesystem::path path_;
  std::string failure_;
};

}  // namespace nox
