#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/file_system.h"

namespace nox {

// The first 3 bytes of a diskette's DISK.ID: its number as a character
// ("1" for the first), the number of diskettes in the set and the number of
// files of the whole set, both as plain bytes. One DiskId is kept for a
// whole run: a short file leaves the bytes it lacks as the previous
// diskette had them (zero before the first).
struct DiskId {
  std::array<std::uint8_t, 3> bytes{};

  // Reads the identification file at `path`; false when it cannot be
  // opened or read.
  bool Read(FileSystem& files, std::string_view path);

  // Whether this is diskette number n of the set.
  bool Names(std::uint8_t n) const { return static_cast<std::uint8_t>(bytes[0] - '0') == n; }
  std::uint8_t DisketteCount() const { return bytes[1]; }
  std::uint8_t FileTotal() const { return bytes[2]; }
};

}  // namespace nox
