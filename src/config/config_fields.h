#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/config_record.h"

namespace nox {

enum class FieldKind { Checksum, Byte, Word, Flags, ScanDrives, String, Bytes };

// One field of the record layout, for programs that show or edit records.
struct ConfigField {
  const char* name;  // as the layout names it
  std::size_t offset;
  std::size_t size;
  FieldKind kind;
  const char* unit;  // shown after a number: "KB", "s" or ""
};

// The fields of a record of the given file size (1810 or 1845 bytes), in
// file order, the size's own tail last.
std::vector<ConfigField> ConfigFields(std::size_t recordSize);

// "0x0034 (password in force, Windows 95, Windows NT)"; bits without a name
// are listed in hex.
std::string DescribeFlags(std::uint16_t flags);
// "0x03 (local drives, network drives)".
std::string DescribeScanDrives(std::uint8_t drives);

// The value of a field as text: strings as stored (code page 1252) in
// double quotes, numbers in decimal, bytes as a comma-separated list.
std::string FieldText(const ConfigRecord& record, const ConfigField& field);

}  // namespace nox
