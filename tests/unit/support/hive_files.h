/*
 * Gives tests a scratch directory that deletes itself, helpers that write or read a whole host
 * file, and a case-blind table of fault names whose Callback hands a Registry a lookup function.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ansi_string.h"

namespace nox::test {

// A fresh directory that is removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    // mkdtemp fills in the trailing XXXXXX in place, so the pattern must be a writable buffer and
    // path_ takes the filled-in name.
    std::string pattern = (std::filesystem::temp_directory_path() / "nox-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  // Copying is deleted so that only one destructor runs remove_all on the directory.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// [Faults] entries for a Registry, compared without regard to case.
class FaultTable {
 public:
  // Names are folded before they are stored, so adding "foo" after "FOO" replaces the earlier
  // fault.
  void Add(std::string_view name, std::string_view fault) { entries_[FoldCase(name)] = fault; }
  auto Callback() {
    // The lambda holds this, so the table must outlive every copy of the callback.
    return [this](std::string_view name) -> std::optional<std::string> {
      auto it = entries_.find(FoldCase(name));
      if (it == entries_.end()) return std::nullopt;
      return it->second;
    };
  }

 private:
  std::map<std::string, std::string> entries_;
};

}  // namespace nox::test
