/*
 * Builds registry values as their raw data bytes and reads a string value back up to its first
 * zero byte.
 */
#include "platform/registry.h"

namespace nox {

RegValue RegValue::String(std::string_view text) {
  RegValue value;
  value.type = kRegSz;
  value.data.assign(text);
  value.data += '\0';
  return value;
}

RegValue RegValue::Dword(std::uint32_t number) {
  RegValue value;
  value.type = kRegDword;
  // The number is stored least significant byte first: 0x01020304 becomes the bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) value.data += static_cast<char>((number >> (8 * i)) & 0xFF);
  return value;
}

std::string RegValue::Text() const { return data.substr(0, data.find('\0')); }

}  // namespace nox
