/*
 * Tests InsertStartupLine and RemoveStartupLine on AUTOEXEC.BAT in a private emulated machine.
 * StartupMachine writes files through the emulated DOS layer but reads them on the host, so checks
 * see the bytes actually stored. The first fixture covers which lines survive, line-end and Ctrl-Z
 * handling, attributes, dates and missing files. The second injects one fault per run through the
 * machine's ini settings and checks that the old content is never lost.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/insert_startup_line.h"
#include "integration/remove_startup_line.h"
#include "support/machine_files.h"

namespace nox::test {
namespace {

constexpr const char* kBat = "C:\\AUTOEXEC.BAT";
constexpr const char* kAtv = "C:\\AUTOEXEC.ATV";
constexpr const char* kNewLine = "C:\\PROGRA~1\\NOXWALL\\ZAZUZUD.EXE /SC /TC";

// C:\AUTOEXEC.BAT and its neighbours on a machine of their own.
struct StartupMachine {
  // Fails the test when the write or the attribute change does not succeed. An attribute value of
  // 0 keeps whatever attributes the write produced.
  void Write(const std::string& path, const std::string& bytes, std::uint32_t attributes = 0) {
    ASSERT_EQ(m.WriteDos(path, bytes), kErrorSuccess) << path;
    if (attributes != 0) {
      ASSERT_EQ(m.files.SetAttributes(path, attributes), kErrorSuccess);
    }
  }
  // The content of a file, or "<missing>", read on the host so that no
  // fault of the test gets in the way.
  std::string Read(const std::string& path) {
    auto host = m.files.HostPath(path);
    if (!host.ok() || !std::filesystem::exists(host.value)) return "<missing>";
    std::ifstream in(host.value, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every call uses the same file, backup, word and line, so repeated calls model repeated
  // installs.
  void Insert() { InsertStartupLine(m.files, kBat, kAtv, "ZAZUZUD", kNewLine); }

  MachineFiles m;
};

class StartupFiles : public ::testing::Test, public StartupMachine {};

TEST_F(StartupFiles, InsertPutsTheLineFirstAndDropsOlderOnes) {
  const std::string old =
      "C:\\PROGRA~1\\SUITE\\ZAZUZUD.EXE /sC /tC\r\n"
      "C:\\ZAZUZUD\\OTHER.EXE\r\n"
      "rem C:\\SUITE\\ZAZUZUD.EXE\r\n"
      "CALL ZAZUZUD2.BAT\r\n"
      "LOADHIGH C:\\SUITE\\ZAZUZUD.EXE\r\n"
      "\r\n"
      "c:\\old\\zazuzud.exe /x\r\n"
      "@ECHO OFF ZAZUZUD\r\n"
      "SET ZAZUZUD=1\r\n"
      "PATH C:\\ZAZUZUD\r\n"
      "C:\\PROGRA~1\\NOXWALL\\ZAZUZUD.EXE /SC /TC\r\n"
      "LH C:\\OTHER\\MOUSE.COM";
  Write(kBat, old);
  Insert();
  // Lines that run ZAZUZUD as a program are dropped, the exact new line included. A directory of
  // that name, REM, CALL of another word, SET and PATH all survive. The unterminated last line
  // gains CRLF.
  EXPECT_EQ(Read(kBat), std::string(kNewLine) + "\r\n" +
                            "C:\\ZAZUZUD\\OTHER.EXE\r\n"
                            "rem C:\\SUITE\\ZAZUZUD.EXE\r\n"
                            "CALL ZAZUZUD2.BAT\r\n"
                            "\r\n"
                            "@ECHO OFF ZAZUZUD\r\n"
                            "SET ZAZUZUD=1\r\n"
                            "PATH C:\\ZAZUZUD\r\n"
                            "LH C:\\OTHER\\MOUSE.COM\r\n");
  // The backup holds the original bytes unchanged, and no work file is left behind.
  EXPECT_EQ(Read(kAtv), old);
  EXPECT_FALSE(m.files.FileExists(kTempStartupFile));

  // Run again: still one line for the program, at the top.
  const std::string once = Read(kBat);
  // A second insert gives identical output, because the line already at the top is dropped and
  // added back.
  Insert();
  EXPECT_EQ(Read(kBat), once);
  EXPECT_EQ(Read(kAtv), once);  // the earlier backup is replaced
}

TEST_F(StartupFiles, InsertReadsLinesAsDosTextDoes) {
  struct Case {
    const char* name;
    std::string old;
    std::string expected;  // after the new line
  };
  const std::string first = std::string(kNewLine) + "\r\n";
  const Case cases[] = {
      {"no line end at the end", "A\r\nB", "A\r\nB\r\n"},
      {"Ctrl-Z ends the text", "A\r\nB\r\n\x1a", "A\r\nB\r\n"},
      {"nothing after Ctrl-Z", "A\x1a" "ZAZUZUD\r\nC\r\n", "A\r\n"},
      {"long line cut", std::string(300, 'x') + "\r\nB\r\n", std::string(255, 'x') + "\r\nB\r\n"},
      {"existing empty file", "", ""},
  };
  // Each case rewrites the file from scratch. Text stops at Ctrl-Z, a final line without CRLF
  // gains one, lines are cut to 255 characters, and an empty file receives only the new line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(kBat, c.old);
    Insert();
    EXPECT_EQ(Read(kBat), first + c.expected);
    EXPECT_EQ(Read(kAtv), c.old);
  }
}

TEST_F(StartupFiles, InsertRewritesAProtectedFileAndBacksItUpArchived) {
  // Both files carry protection attributes. The insert must still replace them, and the backup
  // ends up with only the archive attribute.
  Write(kAtv, "earlier backup", kAttrReadOnly | kAttrHidden);
  Write(kBat, "ECHO OFF\r\n", kAttrReadOnly | kAttrHidden | kAttrSystem);
  const auto host = [&](const char* path) { return m.files.HostPath(path).value; };
  // The start-up file is dated 400 days back, so a copied date cannot be mistaken for the time of
  // the insert.
  const auto date = std::filesystem::last_write_time(host(kBat)) - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(host(kBat), date);
  Insert();
  EXPECT_EQ(Read(kBat), std::string(kNewLine) + "\r\nECHO OFF\r\n");
  EXPECT_EQ(Read(kAtv), "ECHO OFF\r\n");
  auto attributes = m.files.GetAttributes(kAtv);
  ASSERT_TRUE(attributes.ok());
  EXPECT_EQ(attributes.value, kAttrArchive);
  EXPECT_EQ(std::filesystem::last_write_time(host(kAtv)), date);  // the backup keeps the file's date
}

TEST_F(StartupFiles, InsertOnAMissingFileLeavesAnEmptyOne) {
  Write(kTempStartupFile, "left over");
  Insert();
  // A missing start-up file comes out empty, without the new line, and the leftover work file is
  // deleted.
  EXPECT_EQ(Read(kBat), "");
  EXPECT_FALSE(m.files.FileExists(kTempStartupFile));
}

TEST_F(StartupFiles, RemoveDropsTheSuitesLinesProgramByProgram) {
  Write(kBat,
        "@ECHO OFF\r\n"
        "LH C:\\OLD\\VADAZED.COM\r\n"
        "C:\\OLD\\ZAZUZUD.EXE /SC /TC\r\n"
        "REM ZAZUZUD.EXE\r\n"
        "c:\\old\\tuvardos.exe\r\n"
        "C:\\OLD\\ZAZUZUD.EXE.BAK\r\n"
        "SET PATH=C:\\DOS;C:\\OLD\r\n"
        "ZAZUZUD.EXE\r\n"  // exactly as long as the name: examined
        "AZUZUD.EXE\r\n"
        "\r\n" +
            std::string(300, 'y') + "\r\nLAST");
  // Removal runs once per program and drops lines whose command word equals that name in any case,
  // including LH lines and full paths. REM, the .BAK name, SET PATH and the shorter AZUZUD.EXE
  // stay.
  for (const char* program : {"ZAZUZUD.EXE", "TUVARDOS.EXE", "VADAZED.COM"}) {
    RemoveStartupLine(m.files, program);
  }
  EXPECT_EQ(Read(kBat),
            "@ECHO OFF\r\n"
            "REM ZAZUZUD.EXE\r\n"
            "C:\\OLD\\ZAZUZUD.EXE.BAK\r\n"
            "SET PATH=C:\\DOS;C:\\OLD\r\n"
            "AZUZUD.EXE\r\n"
            "\r\n" +
                std::string(255, 'y') + "\r\nLAST\r\n");
  // The 300-character line is cut to 255, the last line gains CRLF, and the kAutoexecNow work file
  // does not remain.
  EXPECT_FALSE(m.files.FileExists(kAutoexecNow));
}

TEST_F(StartupFiles, RemoveOnAMissingFileLeavesAnEmptyOne) {
  RemoveStartupLine(m.files, "ZAZUZUD.EXE");
  EXPECT_EQ(Read(kBat), "");
}

// Whatever file operation fails, the old AUTOEXEC.BAT survives: in its own
// place or under the backup name, and AUTOEXEC.BAT holds either the old or
// the finished new content.
class StartupFilesUnderFaults : public ::testing::Test {
 protected:
  // A named fault, plus a setup function that receives both the helper and its machine files.
  struct Fault {
    const char* name;
    std::function<void(StartupMachine&, MachineFiles&)> set;
  };

  static Fault FailOn(const char* name, const char* path, const char* fault) {
    // A Faults entry keyed by the DOS path tells the emulated machine how an operation on that
    // file should fail.
    return {name, [=](StartupMachine&, MachineFiles& m) { m.ini.Set("Faults", path, fault); }};
  }
  static Fault ReadOnly(const char* name, const char* path, const char* fault) {
    // The file is first rewritten with its own content and the read-only attribute, so the code
    // under test has to change attributes, and that is the step made to fail.
    return {name, [=](StartupMachine& t, MachineFiles& m) {
              t.Write(path, t.Read(path), kAttrReadOnly);
              m.ini.Set("Faults", path, fault);
            }};
  }
  // Room for this many more bytes on drive C: than its files use.
  static Fault Room(const char* name, std::uint64_t spare) {
    return {name, [=](StartupMachine& t, MachineFiles& m) {
              // Sums the sizes of those four files that exist and sets drive C: capacity to that
              // plus the spare. With 0 no new byte fits; with 20 a work file is only partly
              // written.
              std::uint64_t used = 0;
              for (const char* path : {kBat, kAtv, kTempStartupFile, kAutoexecNow}) {
                if (m.files.FileExists(path)) used += t.Read(path).size();
              }
              m.ini.Set("Drive C:", "Capacity", std::to_string(used + spare));
            }};
  }
  static Fault WriteProtected() {
    return {"write-protected drive",
            [](StartupMachine&, MachineFiles& m) { m.ini.Set("Drive C:", "WriteProtected", "1"); }};
  }
};

// One ZAZUZUD line between two others, so a successful run changes the file in a known way.
const std::string kOld = "@ECHO OFF\r\nC:\\OLD\\ZAZUZUD.EXE /SC\r\nSET TEMP=C:\\TEMP\r\n";

TEST_F(StartupFilesUnderFaults, InsertNeverLosesTheOldFile) {
  const std::string expected = std::string(kNewLine) + "\r\n@ECHO OFF\r\nSET TEMP=C:\\TEMP\r\n";
  const Fault faults[] = {
      FailOn("read fails", kBat, "read-error-at 5"),
      FailOn("work file not created", kTempStartupFile, "create-fails"),
      Room("drive full", 0),
      Room("work file half written", 20),
      FailOn("stale work file not deleted", kTempStartupFile, "delete-fails"),
      ReadOnly("read-only start-up file keeps its attributes", kBat, "attributes-fails"),
      ReadOnly("read-only backup keeps its attributes", kAtv, "attributes-fails"),
      FailOn("backup not deleted", kAtv, "delete-fails"),
      FailOn("start-up file not renamed", kBat, "rename-fails"),
      FailOn("work file not renamed", kTempStartupFile, "rename-fails 32"),
      WriteProtected(),
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    // Each fault gets a fresh machine. An earlier backup and a stale work file exist beforehand,
    // so the code has to delete them.
    StartupMachine t;
    t.Write(kBat, kOld);
    t.Write(kAtv, "earlier backup");
    t.Write(kTempStartupFile, "stale");
    fault.set(t, t.m);
    InsertStartupLine(t.m.files, kBat, kAtv, "ZAZUZUD", kNewLine);
    const std::string bat = t.Read(kBat);
    // Allowed outcomes: AUTOEXEC.BAT is unchanged, or it is fully rewritten and the backup then
    // holds the old content.
    EXPECT_TRUE(bat == kOld || bat == expected) << bat;
    EXPECT_TRUE(bat == kOld || t.Read(kAtv) == kOld) << t.Read(kAtv);
  }
}

TEST_F(StartupFilesUnderFaults, RemoveNeverLosesTheOldFile) {
  const std::string expected = "@ECHO OFF\r\nSET TEMP=C:\\TEMP\r\n";
  const Fault faults[] = {
      FailOn("read fails", kBat, "read-error-at 5"),
      FailOn("work file not created", kAutoexecNow, "create-fails"),
      Room("drive full", 0),
      Room("work file half written", 20),
      ReadOnly("read-only start-up file", kBat, "attributes-fails"),
      FailOn("start-up file not deleted", kBat, "delete-fails"),
      FailOn("start-up file not renamed", kBat, "rename-fails"),
      FailOn("work file not renamed", kAutoexecNow, "rename-fails"),
      FailOn("put-aside file not deleted", kTempStartupFile, "delete-fails"),
      WriteProtected(),
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    StartupMachine t;
    t.Write(kBat, kOld);
    fault.set(t, t.m);
    RemoveStartupLine(t.m.files, "ZAZUZUD.EXE");
    // Only the start-up file is checked here, and it must hold either the old content or the
    // finished new one.
    const std::string bat = t.Read(kBat);
    EXPECT_TRUE(bat == kOld || bat == expected) << bat;
  }
}

}  // namespace
}  // namespace nox::test
