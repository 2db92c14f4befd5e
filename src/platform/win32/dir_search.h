#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win32/file_handle.h"
#include "platform/win32_error.h"

namespace nox::win32 {

// One entry of a directory listing.
struct FoundEntry {
  std::string name;       // long name
  std::string shortName;  // 8.3 alias, empty when the long name is one
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  FileTime time = 0;
};

// A directory search (find first / find next) with the DOS attribute mask:
// normal files always match; hidden, system and directory entries only when
// their bits are in the mask. Move-only; closes on destruction.
class DirSearch {
 public:
  DirSearch() = default;
  ~DirSearch();
  DirSearch(DirSearch&& other) noexcept;
  DirSearch& operator=(DirSearch&& other) noexcept;
  DirSearch(const DirSearch&) = delete;
  DirSearch& operator=(const DirSearch&) = delete;

  // The first entry matching a wildcard pattern ("C:\DIR\*.*"). No match is
  // ERROR_FILE_NOT_FOUND (2), a missing directory ERROR_PATH_NOT_FOUND (3).
  [[nodiscard]] static Result<DirSearch> First(std::string_view pattern, std::uint32_t attributeMask);

  const FoundEntry& Current() const { return current_; }
  // Moves to the next matching entry; ERROR_NO_MORE_FILES (18) at the end.
  [[nodiscard]] Win32Error Next();
  void Close();

 private:
  // Steps over entries the mask leaves out, starting at the one just read.
  Win32Error Settle(WIN32_FIND_DATAA& data);

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::uint32_t mask_ = 0;
  FoundEntry current_;
};

}  // namespace nox::win32
