/*
 * Exercises MachineIni, which reads the machine's settings file: drive settings, shares and
 * faults, looked up without regard to case. The tests show that it rereads the file on a query
 * whenever the content has changed. It reports every line it does not understand with the file
 * name and line number, both in Problems and once per reading through an optional Warn callback.
 * It gives unreadable values a fallback meaning, refuses anything that is not a regular file, and
 * writes changes with Set while keeping the other lines.
 */
#include "platform/machine_ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/machine.h"
#include "support/test_machine.h"

namespace nox {
namespace {

TEST(MachineIni, DrivesSharesAndFaults) {
  test::TestMachine machine;
  machine.WriteIni(
      "[Drive A:]\n"
      "Capacity=1457664\n"
      "WriteProtected=1\n"
      "Label=RESCUE\n"
      "[Drive D:]\n"
      "Label=DATA\n"
      "[Shares]\n"
      "\\\\SERVER\\SHARE=shares/suite\n"
      "\\\\HOST\\ABS=/srv/abs\n"
      "[Faults]\n"
      "A:\\TUVAR.EX_=read-error-at 512\n");
  MachineIni ini(machine.IniPath());
  // The drive letter matches regardless of case.
  DriveSettings a = ini.Drive('a');
  EXPECT_EQ(a.capacity, 1457664u);
  EXPECT_TRUE(a.writeProtected);
  EXPECT_EQ(a.label, "RESCUE");
  // Capacity is optional and is absent here because [Drive D:] sets only a label.
  EXPECT_FALSE(ini.Drive('D').capacity);
  EXPECT_EQ(ini.Problems(), std::vector<std::string>{});
  EXPECT_FALSE(ini.Drive('C').writeProtected);
  // A relative share path is taken from the machine directory; an absolute one is kept as written.
  EXPECT_EQ(ini.Share("server", "share"), machine.Dir() / "shares/suite");
  EXPECT_EQ(ini.Share("HOST", "ABS"), std::filesystem::path("/srv/abs"));
  EXPECT_FALSE(ini.Share("SERVER", "OTHER"));
  EXPECT_EQ(ini.Fault("a:\\tuvar.ex_"), "read-error-at 512");
  EXPECT_FALSE(ini.Fault("A:\\OTHER"));
}

TEST(MachineIni, SeesEveryChangeOnDisk) {
  test::TestMachine machine;
  MachineIni ini(machine.IniPath());
  // The reader exists before the settings are written, so each later query must pick up the newest
  // text.
  EXPECT_FALSE(ini.Drive('A').writeProtected);
  // Same size and written within the same instant: still seen.
  machine.WriteIni("[Drive A:]\nWriteProtected=1\n");
  EXPECT_TRUE(ini.Drive('A').writeProtected);
  machine.WriteIni("[Drive A:]\nWriteProtected=0\n");
  EXPECT_FALSE(ini.Drive('A').writeProtected);
  std::filesystem::remove(machine.IniPath());
  // A removed file reads as no settings, which gives an empty label.
  EXPECT_EQ(ini.Drive('A').label, "");
}

// Collects what a MachineIni reports, as standard error would show it.
struct Warnings {
  std::vector<std::string> seen;
  MachineIni::Warn Sink() {
    // The callback keeps a pointer to this object, so the Warnings must outlive the MachineIni it
    // is given to.
    return [this](const std::string& problem) { seen.push_back(problem); };
  }
};

TEST(MachineIni, EveryLineNotUnderstoodIsReportedWithItsLine) {
  test::TestMachine machine;
  const std::string file = machine.IniPath().string();
  struct Case {
    const char* line;
    const char* problem;  // what the report says; nullptr: understood
  };
  // Lines are written in table order, so each expected report's line number is the row's position,
  // counting from 1.
  const Case cases[] = {
      {"; a comment", nullptr},
      {"", nullptr},
      {"before=any section", "an entry before any section is ignored"},
      {"[Drive A:]", nullptr},
      {"Capacity=1457664", nullptr},
      {"Capacity=2", "\"Capacity\" is given again in [Drive A:]; the first one counts"},
      {"Size=12", "unknown setting \"Size\" of drive A: is ignored"},
      {"garbage without an equals sign", "not understood: \"garbage without an equals sign\""},
      {"=no name", "not understood"},
      {"[Drive A:] trailing", "text after the section name is ignored"},
      {"[Drive", "not understood: \"[Drive\""},
      {"[Drives]", "unknown section [\"Drives\"]; its entries are ignored"},
      {"Capacity=5", nullptr},  // in the unknown section: reported once, above
      {"[Shares]", nullptr},
      {"\\\\SERVER\\SHARE=shares/suite", nullptr},
      {"SERVER\\SHARE=shares/x", "a share is named \\\\SERVER\\SHARE, not \"SERVER\\\\SHARE\""},
      {"\\\\HOST\\EMPTY=", "the share \"\\\\\\\\HOST\\\\EMPTY\" names no directory"},
      {"[Faults]", nullptr},
      {"A:\\ONE=read-error-at 512", nullptr},
      {"A:\\TWO=read-error-at 512 23", nullptr},
      {"A:\\THREE=create-fails 19", nullptr},
      {"HKLM\\Software\\X\\=set-fails", nullptr},
      {"restart=refused", nullptr},
      {"A:\\FOUR=read-error-at", "the fault \"read-error-at\" is not understood"},
      {"A:\\FIVE=delete-fails now", "the fault \"delete-fails now\" is not understood"},
      {"A:\\SIX=explode", "unknown fault \"explode\" is ignored (known: "},
      {"\x01\xFF\x7F\"", "not understood: \"\\x01\\xFF\\x7F\\\"\""},
  };
  std::string text;
  std::vector<std::string> expected;
  int number = 0;
  for (const Case& c : cases) {
    // CR LF endings must be accepted like LF.
    text += std::string(c.line) + "\r\n";
    ++number;
    // An expected report begins with "file:line: "; only that many leading characters are compared
    // below, so a report may carry more text after it.
    if (c.problem) expected.push_back(file + ":" + std::to_string(number) + ": " + c.problem);
  }
  machine.WriteIni(text);
  // The callback drops every report, but Problems still collects them all.
  MachineIni ini(machine.IniPath(), [](const std::string&) {});
  const std::vector<std::string>& problems = ini.Problems();
  ASSERT_EQ(problems.size(), expected.size()) << ::testing::PrintToString(problems);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(problems[i].substr(0, expected[i].size()), expected[i]);
  }
  // The first Capacity stays in effect despite the repeat, and a fault with extra arguments is
  // stored whole.
  EXPECT_EQ(ini.Drive('A').capacity, 1457664u);
  EXPECT_EQ(ini.Fault("a:\\two"), "read-error-at 512 23");
}

TEST(MachineIni, AnUnreadableValueTakesItsSafestMeaning) {
  test::TestMachine machine;
  struct Case {
    const char* value;
    std::uint64_t capacity;  // what the drive holds
    bool writeProtected;
    bool reported;
  };
  // A negative, too large or hexadecimal capacity falls back to 0, meaning full, with one report,
  // while the largest uint64 is accepted silently. An unreadable WriteProtected counts as
  // protected, whereas "off" reads as unprotected without a report.
  const Case cases[] = {
      {"Capacity=-5", 0, false, true},
      {"Capacity=99999999999999999999", 0, false, true},
      {"Capacity=0x100", 0, false, true},
      {"Capacity=18446744073709551615", 18446744073709551615u, false, false},
      {"WriteProtected=x", 0, true, true},
      {"WriteProtected=", 0, true, true},
      {"WriteProtected=off", 0, false, false},
  };
  for (const Case& c : cases) {
    machine.WriteIni(std::string("[Drive A:]\n") + c.value + "\n");
    // A fresh Warnings for each case, so each report count starts from zero.
    Warnings warnings;
    MachineIni ini(machine.IniPath(), warnings.Sink());
    const DriveSettings a = ini.Drive('A');
    EXPECT_EQ(a.capacity.value_or(0), c.capacity) << c.value;
    EXPECT_EQ(a.writeProtected, c.writeProtected) << c.value;
    EXPECT_EQ(warnings.seen.size(), c.reported ? 1u : 0u) << c.value;
  }
}

TEST(MachineIni, EachReadingWarnsOnce) {
  test::TestMachine machine;
  machine.WriteIni("[Drive A:]\nCapacity=lots\n");
  Warnings warnings;
  MachineIni ini(machine.IniPath(), warnings.Sink());
  // Read again and again within the second of its change: the same text.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ini.Drive('A').capacity, 0u);
  // Repeated queries of unchanged text give one problem and one warning.
  EXPECT_EQ(ini.Problems().size(), 1u);
  ASSERT_EQ(warnings.seen.size(), 1u);
  EXPECT_EQ(warnings.seen[0], machine.IniPath().string() + ":2: Capacity \"lots\" is not a number of bytes "
                              "(0 to 18446744073709551615); drive A: counts as full");

  // New text warns again about the same bad capacity; once the text is fixed no warning follows
  // and Problems is cleared.
  machine.WriteIni("[Drive A:]\nCapacity=lots\nLabel=X\n");
  EXPECT_EQ(ini.Drive('A').label, "X");
  EXPECT_EQ(warnings.seen.size(), 2u);
  machine.WriteIni("[Drive A:]\nCapacity=100\n");
  EXPECT_EQ(ini.Drive('A').capacity, 100u);
  EXPECT_EQ(warnings.seen.size(), 2u);
  EXPECT_TRUE(ini.Problems().empty());
}

TEST(MachineIni, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  test::TestMachine machine;
  std::filesystem::remove(machine.IniPath());
  // Opening a FIFO for reading blocks until a writer appears, so it must be refused rather than
  // opened.
  ASSERT_EQ(::mkfifo(machine.IniPath().c_str(), 0644), 0);
  Warnings warnings;
  MachineIni ini(machine.IniPath(), warnings.Sink());
  EXPECT_EQ(ini.FileError(), "not a regular file");
  EXPECT_FALSE(ini.Drive('A').writeProtected);
  EXPECT_EQ(warnings.seen.size(), 1u);
  // Set throws on a file that is not regular, and opening the machine fails as well.
  EXPECT_THROW(ini.Set("Drive A:", "Label", "X"), std::runtime_error);
  EXPECT_THROW(Machine{machine.Dir()}, MachineError);

  std::filesystem::remove(machine.IniPath());
  // A directory in place of the file is refused the same way, and the existing reader's FileError
  // reflects it.
  std::filesystem::create_directory(machine.IniPath());
  EXPECT_EQ(ini.FileError(), "not a regular file");
  EXPECT_THROW(Machine{machine.Dir()}, MachineError);
}

TEST(MachineIni, SetWritesTheFileKeepingOtherLines) {
  test::TestMachine machine;
  machine.WriteIni("; test machine\n[Drive A:]\nLabel=OLD\n");
  MachineIni ini(machine.IniPath());
  ini.Set("Drive A:", "WriteProtected", "1");
  ini.Set("Drive A:", "Label", "NEW");
  // The changed Label stays in its place, the new WriteProtected goes after the section's last
  // entry, and the comment line is kept.
  EXPECT_EQ(machine.Read("machine.ini"), "; test machine\n[Drive A:]\nLabel=NEW\nWriteProtected=1\n");
  EXPECT_TRUE(MachineIni(machine.IniPath()).Drive('A').writeProtected);
  EXPECT_FALSE(machine.Exists("machine.ini.new"));
}

}  // namespace
}  // namespace nox
