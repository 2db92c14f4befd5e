/*
 * Describes the record layout as a list of fields and turns each field's bytes into display text.
 * ConfigFields lists the common fields in file order and adds a tail that depends on the file
 * size. FieldText picks a format from each field's kind. Flag and drive values are named through
 * small bit tables by DescribeBits.
 */
#include "config/config_fields.h"

#include <cstdio>

namespace nox {
namespace {

struct FlagName {
  std::uint16_t bit;
  const char* meaning;
};

// Bits found here are named in table order; any set bit not in the table is gathered into one hex
// value.
const std::vector<FlagName> kFlagNames = {
    {kFlagPasswordInForce, "password in force"},
    {kFlagWindows95, "Windows 95"},
    {kFlagWindowsNt, "Windows NT"},
    {kFlagAdminToolkit, "Administrator's Toolkit"},
};

const std::vector<FlagName> kScanDriveNames = {
    {0x01, "local drives"},
    {0x02, "network drives"},
};

std::string Hex(unsigned value, int digits) {
  char text[16];
  // The width comes from the argument, with zero padding: value 3 with 2 digits gives "0x03", and
  // a value wider than the digits is printed in full.
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string DescribeBits(unsigned value, int digits, const std::vector<FlagName>& names) {
  std::string meanings;
  unsigned rest = value;
  for (const FlagName& f : names) {
    // Tests against the original value, while rest keeps the bits no entry claims. For example,
    // 0x05 with the drive table gives "0x05 (local drives, other bits 0x04)", and 0 gives "0x00
    // (no bits set)".
    if (!(value & f.bit)) continue;
    meanings += (meanings.empty() ? "" : ", ") + std::string(f.meaning);
    rest &= ~static_cast<unsigned>(f.bit);
  }
  if (rest) meanings += (meanings.empty() ? "other bits " : ", other bits ") + Hex(rest, digits);
  return Hex(value, digits) + " (" + (meanings.empty() ? "no bits set" : meanings) + ")";
}

}  // namespace

std::vector<ConfigField> ConfigFields(std::size_t recordSize) {
  std::vector<ConfigField> fields = {
      {"checksum slot", kOffChecksum, 2, FieldKind::Checksum, ""},
      {"reserved", kOffReserved, 1, FieldKind::Byte, ""},
      {"Flags", kOffFlags, 2, FieldKind::Flags, ""},
      {"reserved string", kOffReservedString, 256, FieldKind::String, ""},
      {"ScanDrives", kOffScanDrives, 1, FieldKind::ScanDrives, ""},
      {"ScanDir", kOffScanDir, 256, FieldKind::String, ""},
      {"ExtToCheck", kOffExtToCheck, 256, FieldKind::String, ""},
      {"MacroSettings", kOffMacroSettings, 4, FieldKind::Bytes, ""},
      {"AlertMsg", kOffAlertMsg, 256, FieldKind::String, ""},
      {"ReportPath", kOffReportPath, 256, FieldKind::String, ""},
      {"ReportLimitSize", kOffReportLimitSize, 2, FieldKind::Word, "KB"},
      {"InstallPath", kOffInstallPath, 256, FieldKind::String, ""},
      {"AdminPassword", kOffAdminPassword, 256, FieldKind::String, ""},
      {"AlertTimeOut", kOffAlertTimeOut, 2, FieldKind::Word, "s"},
  };
  // A size other than the two known ones gets only the common fields; the everyday file shows
  // everything from the switch offset to its end as one reserved byte list.
  if (recordSize == kInstallCfgSize) {
    fields.push_back({"InstallSwitches", kOffInstallSwitches, 4, FieldKind::Bytes, ""});
  } else if (recordSize == kOptionsCfgSize) {
    fields.push_back({"reserved tail", kOffInstallSwitches, kOptionsCfgSize - kOffInstallSwitches,
                      FieldKind::Bytes, ""});
  }
  return fields;
}

std::string DescribeFlags(std::uint16_t flags) { return DescribeBits(flags, 4, kFlagNames); }

std::string DescribeScanDrives(std::uint8_t drives) {
  return DescribeBits(drives, 2, kScanDriveNames);
}

std::string FieldText(const ConfigRecord& record, const ConfigField& field) {
  switch (field.kind) {
    case FieldKind::Checksum: return Hex(record.Word(field.offset), 4);
    case FieldKind::Byte: return std::to_string(record.bytes[field.offset]);
    case FieldKind::Word: {
      std::string text = std::to_string(record.Word(field.offset));
      // An empty unit leaves the number bare; 1000 with "KB" reads "1000 KB".
      return *field.unit ? text + " " + field.unit : text;
    }
    case FieldKind::Flags: return DescribeFlags(record.Word(field.offset));
    case FieldKind::ScanDrives: return DescribeScanDrives(record.bytes[field.offset]);
    // The stored text is put in quotes as it is, with no escaping of quotes inside it.
    case FieldKind::String: return "\"" + record.String(field.offset) + "\"";
    // Bytes leaves the switch and is listed byte by byte, so the four bytes 1, 1, 0, 0 read "1, 1,
    // 0, 0".
    case FieldKind::Bytes: break;
  }
  std::string text;
  for (std::size_t i = 0; i < field.size; ++i) {
    text += (i ? ", " : "") + std::to_string(record.bytes[field.offset + i]);
  }
  return text;
}

}  // namespace nox
