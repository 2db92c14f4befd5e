/*
 * Checks the stored configuration format. EncodeConfigFile XORs each record byte from offset 2 on
 * with 0xC5 and puts a 16-bit checksum, low byte first, in bytes 0 and 1. DecodeConfigFile checks
 * that sum and unscrambles the file into a ConfigRecord. ConfigRecord's accessors read and write
 * length-prefixed strings and little-endian words at fixed offsets. SetDefaultOptions restores
 * only the fields that have defaults.
 */
#include "config/config_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "config/config_defaults.h"

namespace nox {
namespace {

using Bytes = std::vector<std::uint8_t>;

ConfigRecord SampleRecord() {
  ConfigRecord r = NewConfigRecord(kOptionsCfgSize);
  r.SetFlags(kFlagWindows95 | kFlagWindowsNt);
  r.SetString(kOffInstallPath, "D:\\SUITE");
  // Setting the reserved byte and filling every byte from the install switches to the end with its
  // own index means a byte that is moved or lost shows up.
  r.bytes[kOffReserved] = 0x5A;
  for (std::size_t i = kOffInstallSwitches; i < kOptionsCfgSize; ++i) r.bytes[i] = static_cast<std::uint8_t>(i);
  return r;
}

// The checksum XORs 16-bit words from offset 5 on, so bytes 0 to 4 never count. For example, bytes
// 01 02 04 give 0x0201 ^ 0x0004 = 0x0205, and the repeated pair in the last case cancels to 0.
TEST(ConfigFormat, ChecksumXorsLittleEndianWordsFromOffsetFive) {
  struct Case {
    Bytes stored;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {{}, 0},
      {{9, 9, 9, 9, 9}, 0},                       // nothing past the slot, reserved byte and Flags
      {{9, 9, 9, 9, 9, 0x01, 0x02}, 0x0201},
      {{9, 9, 9, 9, 9, 0x01, 0x02, 0x04}, 0x0205},  // a last single byte is a low byte
      {{9, 9, 9, 9, 9, 0x01, 0x02, 0x01, 0x02}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigChecksumOfBytes(c.stored), c.expected);
}

TEST(ConfigFormat, StoredFileIsChecksumThenScrambledRecord) {
  const ConfigRecord record = SampleRecord();
  for (std::size_t size : {kInstallCfgSize, kOptionsCfgSize}) {
    const Bytes stored = EncodeConfigFile(record, size);
    ASSERT_EQ(stored.size(), size);
    // Every byte from offset 2 on is the record byte XOR 0xC5.
    for (std::size_t i = 2; i < size; ++i) ASSERT_EQ(stored[i], record.bytes[i] ^ 0xC5) << i;
    EXPECT_EQ(StoredChecksum(stored), ConfigChecksumOfBytes(stored));
  }
}

TEST(ConfigFormat, WriteThenReadGivesBackTheRecordFromOffsetTwo) {
  const ConfigRecord written = SampleRecord();
  for (std::size_t size : {kInstallCfgSize, kOptionsCfgSize}) {
    ConfigRecord read;
    ASSERT_TRUE(DecodeConfigFile(EncodeConfigFile(written, size), read, size));
    EXPECT_TRUE(std::equal(read.bytes.begin() + 2, read.bytes.begin() + static_cast<long>(size),
                           written.bytes.begin() + 2));
  }
}

TEST(ConfigFormat, ChecksumGuardsEveryByteButTheFirstFive) {
  const Bytes good = EncodeConfigFile(SampleRecord(), kInstallCfgSize);
  // Bytes 2 to 4 lie outside the checksum, so changing them still decodes, and the decoded byte is
  // the changed stored byte XOR 0xC5.
  for (std::size_t at : {2, 3, 4}) {
    Bytes changed = good;
    changed[at] ^= 0xFF;
    ConfigRecord read;
    EXPECT_TRUE(DecodeConfigFile(changed, read, kInstallCfgSize)) << at;
    EXPECT_EQ(read.bytes[at], good[at] ^ 0xFF ^ 0xC5);
  }
  // A one-bit change anywhere from offset 5 to the last byte must make decoding fail.
  for (std::size_t at : {std::size_t{5}, std::size_t{6}, std::size_t{1000}, kInstallCfgSize - 1}) {
    Bytes damaged = good;
    damaged[at] ^= 0x01;
    ConfigRecord read = NewConfigRecord(kInstallCfgSize);
    const ConfigRecord before = read;
    EXPECT_FALSE(DecodeConfigFile(damaged, read, kInstallCfgSize)) << at;
    EXPECT_EQ(read.bytes, before.bytes) << "a rejected file leaves the record alone";
  }
}

TEST(ConfigFormat, ShortFileReplacesOnlyAPrefix) {
  ConfigRecord source = SampleRecord();
  source.bytes[50] = 0x77;
  Bytes stored = EncodeConfigFile(source, kInstallCfgSize);
  stored.resize(100);
  // Re-signs the truncated file with its own checksum, low byte first, so it passes the check.
  const std::uint16_t sum = ConfigChecksumOfBytes(stored);
  stored[0] = static_cast<std::uint8_t>(sum);
  stored[1] = static_cast<std::uint8_t>(sum >> 8);

  ConfigRecord read = NewConfigRecord(kInstallCfgSize);
  // A valid 100-byte file replaces only the record's first 100 bytes; later fields such as the
  // install path keep their defaults.
  ASSERT_TRUE(DecodeConfigFile(stored, read, kInstallCfgSize));
  EXPECT_EQ(read.bytes[50], 0x77);
  EXPECT_EQ(read.Flags(), source.Flags());
  EXPECT_EQ(read.String(kOffInstallPath), kDefaultInstallPath);
}

TEST(ConfigFormat, LongerFileCountsInTheChecksumButNotInTheRecord) {
  ConfigRecord source = SampleRecord();
  // The file has the OPTIONS.CFG size but is decoded as INSTALL.CFG: its extra bytes count in the
  // checksum, but are not copied, so the record byte at kInstallCfgSize stays 0xEE.
  Bytes stored = EncodeConfigFile(source, kOptionsCfgSize);
  ConfigRecord read;
  read.bytes[kInstallCfgSize] = 0xEE;
  ASSERT_TRUE(DecodeConfigFile(stored, read, kInstallCfgSize));
  EXPECT_EQ(read.bytes[kInstallCfgSize], 0xEE);

  // Damaging one of those extra bytes is enough to make decoding fail.
  stored.back() ^= 0x10;
  EXPECT_FALSE(DecodeConfigFile(stored, read, kInstallCfgSize));
}

TEST(ConfigFormat, FilesTooShortForAChecksumAreRefused) {
  ConfigRecord read;
  // Fewer than two bytes cannot hold the checksum.
  EXPECT_FALSE(DecodeConfigFile(Bytes{}, read, kInstallCfgSize));
  EXPECT_FALSE(DecodeConfigFile(Bytes{0}, read, kInstallCfgSize));
}

TEST(ConfigFormat, PasswordIsHeldInUpperCase) {
  ConfigRecord source = SampleRecord();
  source.SetString(kOffAdminPassword, "se\xe9kr1t");
  ConfigRecord read;
  ASSERT_TRUE(DecodeConfigFile(EncodeConfigFile(source, kInstallCfgSize), read, kInstallCfgSize));
  // Only ASCII letters are upper-cased; the byte above 0x7F is kept as it was.
  EXPECT_EQ(read.String(kOffAdminPassword), "SE\xe9KR1T");
}

TEST(ConfigRecordFields, StringsAreLengthPrefixedAndCutAt255) {
  ConfigRecord r;
  r.SetString(kOffScanDir, std::string(300, 'x'));
  // A string is stored as a length byte followed by its text, so 300 characters are cut to 255.
  EXPECT_EQ(r.bytes[kOffScanDir], 255);
  EXPECT_EQ(r.String(kOffScanDir), std::string(255, 'x'));
  r.SetString(kOffScanDir, "AB");
  EXPECT_EQ(r.String(kOffScanDir), "AB");
  r.SetWord(kOffFlags, 0x1234);
  // Words are little-endian: 0x1234 is stored as 0x34, then 0x12.
  EXPECT_EQ(r.bytes[kOffFlags], 0x34);
  EXPECT_EQ(r.bytes[kOffFlags + 1], 0x12);
}

TEST(ConfigDefaults, RestoreOnlyTheFieldsThatHaveDefaults) {
  ConfigState config;
  for (ConfigRecord* r : {&config.InstallCfg, &config.OptionsCfg}) {
    // The reserved byte, the reserved string and the install switches have no defaults and must
    // come through unchanged; ExtToCheck has a default and must be overwritten.
    r->bytes[kOffReserved] = 0x11;
    r->SetString(kOffReservedString, "kept");
    r->SetString(kOffExtToCheck, "EXE");
    r->bytes[kOffInstallSwitches] = 0x22;
  }
  config.OptionsCfg.SetWord(kOffOptionsTailWord, 0xBEEF);
  SetDefaultOptions(config);

  for (const ConfigRecord* r : {&config.InstallCfg, &config.OptionsCfg}) {
    EXPECT_EQ(r->bytes[kOffReserved], 0x11);
    EXPECT_EQ(r->String(kOffReservedString), "kept");
    EXPECT_EQ(r->bytes[kOffInstallSwitches], 0x22);
    EXPECT_EQ(r->Flags(), kFlagPasswordInForce);
    EXPECT_EQ(r->bytes[kOffScanDrives], 1);
    EXPECT_EQ(r->String(kOffExtToCheck), "DOC;DOT;XL?");
    EXPECT_EQ(r->String(kOffInstallPath), "C:\\NOXWL");
    EXPECT_EQ(r->String(kOffReportPath), "");
    EXPECT_EQ(r->Word(kOffReportLimitSize), 1000);
    EXPECT_EQ(r->Word(kOffAlertTimeOut), 7);
    EXPECT_EQ(r->String(kOffAdminPassword).size(), 5u);
    const Bytes macro(r->bytes.begin() + kOffMacroSettings, r->bytes.begin() + kOffMacroSettings + 4);
    EXPECT_EQ(macro, (Bytes{1, 1, 0, 0}));
  }
  // In OPTIONS.CFG the tail word is reset to 0.
  EXPECT_EQ(config.OptionsCfg.Word(kOffOptionsTailWord), 0);
  // The two records get different alert messages.
  EXPECT_EQ(config.InstallCfg.String(kOffAlertMsg),
            "Suspicious macros detected during installation. Please call the administrator.");
  EXPECT_EQ(config.OptionsCfg.String(kOffAlertMsg),
            "Suspicious macros detected. Please call the administrator!");
}

}  // namespace
}  // namespace nox
