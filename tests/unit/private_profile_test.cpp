/*
 * Checks WritePrivateProfileString on emulated DOS files, starting from an IOS.INI that holds a
 * comment line, a SafeList section and an Other section. The write goes through a work file named
 * by appending '$' to the target. The tests check that an entry lands at the end of its section
 * and a repeated key is replaced in place, that a missing file is made, and that injected faults
 * leave the old text and no work file behind. They also check that a work file left by an earlier
 * write still yields the same text as a clean write.
 */
#include "platform/private_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/machine_files.h"

namespace nox::test {
namespace {

constexpr const char* kIos = "C:\\WINDOWS\\IOS.INI";
constexpr const char* kKey = "VADAZED.COM      ;";
const std::string kOld = "; safe drivers\r\n[SafeList]\r\nMOUSE.COM\r\n\r\n[Other]\r\nA=1\r\n";

// The fixture inherits MachineFiles, so tests can use files, ReadDos and WriteDos directly. SetUp
// makes C:\WINDOWS because every case writes its INI there.
class PrivateProfile : public ::testing::Test, public MachineFiles {
 protected:
  void SetUp() override { ASSERT_EQ(files.MakeDir("C:\\WINDOWS"), kErrorSuccess); }
  std::string Read(const char* path) {
    auto got = ReadDos(path);
    // A failed read becomes "<missing>", so a comparison failure shows that marker rather than an
    // empty string.
    return got.ok() ? got.value : "<missing>";
  }
};

TEST_F(PrivateProfile, EntryJoinsItsSectionAndTheRestStays) {
  ASSERT_EQ(WriteDos(kIos, kOld), kErrorSuccess);
  EXPECT_EQ(WritePrivateProfileString(files, "SafeList", kKey, "NOXWALL", kIos), kErrorSuccess);
  const std::string once = Read(kIos);
  // The new line follows the last entry of SafeList, before the blank line that ends the section.
  // The key keeps its blanks and semicolon exactly and is joined to the value with '='.
  EXPECT_NE(once.find("[SafeList]\r\nMOUSE.COM\r\nVADAZED.COM      ;=NOXWALL\r\n"), std::string::npos) << once;
  EXPECT_EQ(once.rfind("; safe drivers\r\n", 0), 0u);
  EXPECT_NE(once.find("[Other]\r\nA=1\r\n"), std::string::npos);
  // A lowercase section name must still find [SafeList], so sections are matched without regard to
  // case.
  EXPECT_EQ(WritePrivateProfileString(files, "safelist", kKey, "NOXWALL", kIos), kErrorSuccess);
  EXPECT_EQ(Read(kIos), once);  // replaced in place, not added twice
  // After a successful write the '$' work file must be gone.
  EXPECT_FALSE(files.FileExists("C:\\WINDOWS\\IOS.INI$"));
}

TEST_F(PrivateProfile, MissingFileIsMade) {
  EXPECT_EQ(WritePrivateProfileString(files, "SafeList", kKey, "NOXWALL", kIos), kErrorSuccess);
  EXPECT_EQ(Read(kIos), "[SafeList]\r\nVADAZED.COM      ;=NOXWALL\r\n");
}

TEST_F(PrivateProfile, FailureReportedAndTheOldTextKept) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // Each row injects one fault through the machine's INI: a read error at offset 10, a failure to
  // create the work file, a capacity limit on drive C, a failure to delete the old file, or a
  // failure to rename the work file.
  const Case cases[] = {
      {"Faults", kIos, "read-error-at 10"},
      {"Faults", "C:\\WINDOWS\\IOS.INI$", "create-fails"},
      {"Drive C:", "Capacity", "60"},
      {"Faults", kIos, "delete-fails"},
      {"Faults", "C:\\WINDOWS\\IOS.INI$", "rename-fails"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Each case gets a fresh MachineFiles, so a fault set in one case cannot affect the next.
    MachineFiles m;
    ASSERT_EQ(m.files.MakeDir("C:\\WINDOWS"), kErrorSuccess);
    ASSERT_EQ(m.WriteDos(kIos, kOld), kErrorSuccess);
    m.ini.Set(c.section, c.key, c.value);
    EXPECT_NE(WritePrivateProfileString(m.files, "SafeList", kKey, "NOXWALL", kIos), kErrorSuccess);
    // The fault is cleared before the read-back; otherwise the read-error fault would also break
    // the check of the old text.
    m.ini.Set(c.section, c.key, "");
    auto text = m.ReadDos(kIos);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value, kOld);
  }
}

TEST_F(PrivateProfile, MissingFileIsNotLeftHalfMadeWhenTheWriteFails) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  // With no file beforehand, a failed create, a drive capacity of 10 or a failed rename must leave
  // neither the target nor the work file.
  const Case cases[] = {
      {"Faults", "C:\\WINDOWS\\IOS.INI$", "create-fails"},
      {"Drive C:", "Capacity", "10"},
      {"Faults", "C:\\WINDOWS\\IOS.INI$", "rename-fails"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    MachineFiles m;
    ASSERT_EQ(m.files.MakeDir("C:\\WINDOWS"), kErrorSuccess);
    m.ini.Set(c.section, c.key, c.value);
    EXPECT_NE(WritePrivateProfileString(m.files, "SafeList", kKey, "NOXWALL", kIos), kErrorSuccess);
    EXPECT_FALSE(m.files.FileExists(kIos));
    EXPECT_FALSE(m.files.FileExists("C:\\WINDOWS\\IOS.INI$"));
  }
}

// A work file left by a killed write: alone it is the whole file, beside
// the file it may be cut short. Either way the entry joins the user's text.
TEST_F(PrivateProfile, LeftOverWorkFileIsNeverIgnored) {
  ASSERT_EQ(WriteDos(kIos, kOld), kErrorSuccess);
  ASSERT_EQ(WritePrivateProfileString(files, "SafeList", kKey, "NOXWALL", kIos), kErrorSuccess);
  // The expected text is the result of one clean write on kOld. Both leftover cases must end in
  // exactly this text.
  const std::string expected = Read(kIos);
  struct Case {
    const char* name;
    bool fileThere;
    std::string work;
  };
  const Case cases[] = {
      {"work file alone", false, kOld},
      {"work file cut short beside the file", true, "; safe drivers\r\n[SafeList]\r\nMOU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineFiles m;
    ASSERT_EQ(m.files.MakeDir("C:\\WINDOWS"), kErrorSuccess);
    if (c.fileThere) {
      ASSERT_EQ(m.WriteDos(kIos, kOld), kErrorSuccess);
    }
    // The work file is planted before the write runs. In the second case it is deliberately cut
    // off mid-line.
    ASSERT_EQ(m.WriteDos("C:\\WINDOWS\\IOS.INI$", c.work), kErrorSuccess);
    EXPECT_EQ(WritePrivateProfileString(m.files, "SafeList", kKey, "NOXWALL", kIos), kErrorSuccess);
    EXPECT_EQ(m.ReadDos(kIos).value, expected);
    EXPECT_FALSE(m.files.FileExists("C:\\WINDOWS\\IOS.INI$"));
  }
}

}  // namespace
}  // namespace nox::test
