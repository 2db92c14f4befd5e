#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "config/config_record.h"

namespace nox {

// Every byte of a stored record is XORed with this value.
inline constexpr std::uint8_t ScrambleByte = 0xC5;

// The checksum covers the stored bytes from this offset to the end of the
// file, so the checksum slot, the reserved byte and Flags take no part.
inline constexpr std::size_t kChecksumStart = 5;

// XORs every byte with ScrambleByte (scrambling and unscrambling alike).
void ScrambleBytes(std::span<std::uint8_t> bytes);

// The checksum of a whole stored file held in memory: the XOR of the
// little-endian words at 5-6, 7-8, ...; a last single byte counts as a word
// whose high byte is 0.
std::uint16_t ConfigChecksumOfBytes(std::span<const std::uint8_t> stored);

// The checksum held in the first two bytes of a stored file (not scrambled).
std::uint16_t StoredChecksum(std::span<const std::uint8_t> stored);

// The file that WriteConfigFile stores for the first `size` bytes of a
// record: the checksum in bytes 0..1, the scrambled record from byte 2 on.
std::vector<std::uint8_t> EncodeConfigFile(const ConfigRecord& record, std::size_t size);

// Takes the first bytes of an accepted stored file (at most the record's
// size) into a record: unscrambles them over the start of the record,
// leaving the rest as it was.
void TakeStoredBytes(std::span<const std::uint8_t> stored, ConfigRecord& record);

// The administrator password is held in upper case (letters a..z only).
void UpperCasePassword(ConfigRecord& record);

// Reads a whole stored file held in memory as ReadConfigFile reads one from
// disk, except that the report directory is left alone: true when the
// checksum holds, and then the first `size` bytes replace the start of the
// record. A file that is not accepted leaves the record untouched.
bool DecodeConfigFile(std::span<const std::uint8_t> stored, ConfigRecord& record, std::size_t size);

}  // namespace nox
