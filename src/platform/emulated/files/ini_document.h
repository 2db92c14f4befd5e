#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nox {

// The text of an INI file, kept line by line so that writing one entry
// leaves every other line as it was. Section and key names compare without
// regard to case.
class IniDocument {
 public:
  static IniDocument Parse(std::string_view text);
  std::string Text() const;

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Writes one entry as a private-profile write does: the section is added
  // at the end when missing, an existing key is replaced in place, a new key
  // goes after the section's last entry.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // The keys of a section in file order, with their values.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
  std::vector<std::string> Sections() const;

 private:
  std::vector<std::string> lines_;
  bool finalNewline_ = true;
};

}  // namespace nox
