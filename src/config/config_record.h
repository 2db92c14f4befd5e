#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nox {

// Sizes of the stored records: INSTALL.CFG and OPTIONS.CFG share the first
// 1806 bytes and differ in their tails.
inline constexpr std::size_t kInstallCfgSize = 1810;
inline constexpr std::size_t kOptionsCfgSize = 1845;

// Offsets of the fields in the packed record.
inline constexpr std::size_t kOffChecksum = 0;
inline constexpr std::size_t kOffReserved = 2;
inline constexpr std::size_t kOffFlags = 3;
inline constexpr std::size_t kOffReservedString = 5;
inline constexpr std::size_t kOffScanDrives = 261;
inline constexpr std::size_t kOffScanDir = 262;
inline constexpr std::size_t kOffExtToCheck = 518;
inline constexpr std::size_t kOffMacroSettings = 774;
inline constexpr std::size_t kOffAlertMsg = 778;
inline constexpr std::size_t kOffReportPath = 1034;
inline constexpr std::size_t kOffReportLimitSize = 1290;
inline constexpr std::size_t kOffInstallPath = 1292;
inline constexpr std::size_t kOffAdminPassword = 1548;
inline constexpr std::size_t kOffAlertTimeOut = 1804;
inline constexpr std::size_t kOffInstallSwitches = 1806;
inline constexpr std::size_t kOffOptionsTailWord = 1843;

// Bits of the Flags word.
inline constexpr std::uint16_t kFlagPasswordInForce = 0x0004;
inline constexpr std::uint16_t kFlagWindows95 = 0x0010;
inline constexpr std::uint16_t kFlagWindowsNt = 0x0020;
inline constexpr std::uint16_t kFlagAdminToolkit = 0x0100;

// One configuration record, byte for byte as it is laid out in the file
// (before scrambling). Strings are length-prefixed short strings of 256
// bytes; words are 16-bit little-endian.
struct ConfigRecord {
  std::array<std::uint8_t, kOptionsCfgSize> bytes{};

  std::uint16_t Word(std::size_t offset) const;
  void SetWord(std::size_t offset, std::uint16_t value);
  std::string String(std::size_t offset) const;
  void SetString(std::size_t offset, std::string_view text);

  std::uint16_t Flags() const { return Word(kOffFlags); }
  void SetFlags(std::uint16_t flags) { SetWord(kOffFlags, flags); }
};

// The options in force for this run.
struct EffectiveOptionsRecord {
  std::uint16_t Flags = 0;
  std::string InstallPath;  // ends in a backslash unless empty
};

// The process-wide configuration: both records as read, whether each was
// accepted, and the options derived from one of them.
struct ConfigState {
  ConfigRecord InstallCfg;
  ConfigRecord OptionsCfg;
  bool InstallCfgLoaded = false;
  bool OptionsCfgLoaded = false;
  EffectiveOptionsRecord EffectiveOptions;
};

}  // namespace nox
