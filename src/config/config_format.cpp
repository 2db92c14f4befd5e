/*
 * Converts between a record in memory and its stored form. Encoding copies the first bytes,
 * XOR-scrambles them and writes a checksum of the scrambled bytes into the first two. Decoding
 * checks that checksum against the stored bytes before it unscrambles them over the record and
 * upper-cases the password.
 */
#include "config/config_format.h"

#include <algorithm>

namespace nox {

void ScrambleBytes(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) b ^= ScrambleByte;
}

std::uint16_t ConfigChecksumOfBytes(std::span<const std::uint8_t> stored) {
  std::uint16_t sum = 0;
  for (std::size_t at = kChecksumStart; at < stored.size(); ++at) {
    // Bytes are paired from kChecksumStart: an even distance gives the low half, an odd one the
    // high half. Stored bytes 0x12, 0x34, 0x56 at offsets 5..7 give 0x3412 ^ 0x0056 = 0x3444.
    const bool highByte = (at - kChecksumStart) % 2 == 1;
    sum ^= static_cast<std::uint16_t>(highByte ? stored[at] << 8 : stored[at]);
  }
  return sum;
}

std::uint16_t StoredChecksum(std::span<const std::uint8_t> stored) {
  if (stored.size() < 2) return 0;
  return static_cast<std::uint16_t>(stored[0] | (stored[1] << 8));
}

std::vector<std::uint8_t> EncodeConfigFile(const ConfigRecord& record, std::size_t size) {
  size = std::min(size, record.bytes.size());
  std::vector<std::uint8_t> stored(record.bytes.begin(),
                                   record.bytes.begin() + static_cast<std::ptrdiff_t>(size));
  // Scrambling comes before the checksum, so the checksum covers the bytes as they lie in the
  // file; bytes 0..1 are overwritten afterwards and lie outside its range.
  ScrambleBytes(stored);
  if (stored.size() >= 2) {
    const std::uint16_t sum = ConfigChecksumOfBytes(stored);
    stored[0] = static_cast<std::uint8_t>(sum & 0xFF);
    stored[1] = static_cast<std::uint8_t>(sum >> 8);
  }
  return stored;
}

void TakeStoredBytes(std::span<const std::uint8_t> stored, ConfigRecord& record) {
  const std::size_t count = std::min(stored.size(), record.bytes.size());
  std::copy_n(stored.begin(), count, record.bytes.begin());
  ScrambleBytes(std::span(record.bytes).first(count));
}

void UpperCasePassword(ConfigRecord& record) {
  // The first byte of the password field is its length, and that many characters follow it.
  const std::size_t length = record.bytes[kOffAdminPassword];
  for (std::size_t i = 1; i <= length; ++i) {
    std::uint8_t& c = record.bytes[kOffAdminPassword + i];
    if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
  }
}

bool DecodeConfigFile(std::span<const std::uint8_t> stored, ConfigRecord& record, std::size_t size) {
  // A file shorter than the checksum slot is rejected at once. The bytes copied are limited by the
  // file, the requested size and the record, so stored bytes past the size count in the checksum
  // but are not taken.
  if (stored.size() < 2 || ConfigChecksumOfBytes(stored) != StoredChecksum(stored)) return false;
  TakeStoredBytes(stored.first(std::min({stored.size(), size, record.bytes.size()})), record);
  UpperCasePassword(record);
  return true;
}

}  // namespace nox
