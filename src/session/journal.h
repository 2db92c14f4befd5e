#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace nox {

// The run's journal: JSON Lines, one object a line, flushed as it happens.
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
  bool IsOpen() const { return file_ != nullptr; }

  // {"event":name, ...fields}
  void Event(std::string_view name, const std::vector<Field>& fields);

  // One JSON string literal of an ANSI text, quotes included.
  static std::string Quote(std::string_view ansi);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace nox
