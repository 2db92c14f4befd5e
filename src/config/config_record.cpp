#include "config/config_record.h"

#include <algorithm>

#include "platform/ansi_string.h"

namespace nox {

std::uint16_t ConfigRecord::Word(std::size_t offset) const {
  return static_cast<std::uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

void ConfigRecord::SetWord(std::size_t offset, std::uint16_t value) {
  bytes.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

std::string ConfigRecord::String(std::size_t offset) const {
  std::size_t length = bytes.at(offset);
  const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1);
  return std::string(first, first + static_cast<std::ptrdiff_t>(length));
}

// Only the length byte and the characters change: what lies behind the new
// length stays, as it carries no meaning.
void ConfigRecord::SetString(std::size_t offset, std::string_view text) {
  text = text.substr(0, std::min(text.size(), kShortStringMax));
  bytes.at(offset) = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

}  // namespace nox
