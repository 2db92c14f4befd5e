/*
 * Builds emulated machines through test::BuiltMachine or CreateMachine and checks what they hold:
 * the system identity for each OS, drive types and free space, the DOS boot files, and the
 * directory layout and hive lines that Wine reads. It also covers refusing options or directories
 * that cannot be used, and InsertMedium and EjectMedium, which repoint a drive's link under the
 * machine directory. File contents are read back through the emulated FileSystem by ReadDos, so
 * the checks see what a program on the machine would see.
 */
#include "platform/emulated/machine/machine_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "session/journal.h"
#include "config/config_file.h"
#include "demo/demo_distribution.h"
#include "platform/ansi_string.h"
#include "support/built_machine.h"
#include "support/scripted_ui.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

// Reads a whole file through the emulated FileSystem; a failed open comes back as "<error N>"
// text, so an equality check prints the error code instead of stopping the test.
std::string ReadDos(FileSystem& files, std::string_view path) {
  Result<DosFile> file = files.Open(path, OpenMode::Read);
  if (!file.ok()) return "<error " + std::to_string(file.error) + ">";
  std::string text;
  char block[512];
  // Stops on a read error or on a zero-byte read, which marks the end of the file; bytes read
  // before an error are kept.
  for (Result<std::size_t> n; (n = file.value.Read(block, sizeof block)).ok() && n.value > 0;) {
    text.append(block, n.value);
  }
  return text;
}

TEST(CreateMachine, MakesAWindows95MachineThatOpens) {
  test::BuiltMachine built;
  Machine& m = built.machine;
  EXPECT_EQ(m.System().PlatformId(), kPlatformWindows);
  EXPECT_EQ(m.System().ComputerName().value, "WORKSTATION1");
  EXPECT_EQ(m.System().WindowsDirectory(), "C:\\windows");
  EXPECT_EQ(m.System().ComSpec(), "C:\\windows\\system32\\cmd.exe");

  FileSystem& files = m.Files();
  EXPECT_EQ(files.DriveType("A:\\"), kDriveRemovable);
  EXPECT_EQ(files.DriveType("C:\\"), kDriveFixed);
  // Without a CD-ROM option nothing is set up at D:, so it reports no root directory.
  EXPECT_EQ(files.DriveType("D:\\"), kDriveNoRootDir);
  // The blank diskette in A: must report exactly 1457664 free bytes.
  EXPECT_EQ(files.FreeSpace('A').value, 1457664u);
  EXPECT_EQ(files.FindFirst("A:\\*.*", kAttrAnyFile).error, kErrorFileNotFound);  // blank

  for (const char* dir : {"C:\\windows\\system", "C:\\windows\\system32", "C:\\Program Files"}) {
    EXPECT_TRUE(files.DirectoryExists(dir)) << dir;
  }
  const std::string autoexec = ReadDos(files, "C:\\AUTOEXEC.BAT");
  EXPECT_NE(autoexec.find("\r\n"), std::string::npos);
  // The first LF must directly follow a CR, so the first line break in AUTOEXEC.BAT is CR LF; a
  // bare LF earlier in the file would make the two positions differ.
  EXPECT_EQ(autoexec.find('\n'), autoexec.find("\r\n") + 1) << "lines end in CR LF";
  EXPECT_TRUE(files.FileExists("C:\\CONFIG.SYS"));
  EXPECT_GT(ReadDos(files, "C:\\COMMAND.COM").size(), 0u);
  for (const char* system : {"C:\\IO.SYS", "C:\\MSDOS.SYS"}) {
    const Result<std::uint32_t> attributes = files.GetAttributes(system);
    ASSERT_TRUE(attributes.ok()) << system;
    // Masking keeps only the hidden and system bits, which must both be set; other attribute bits
    // may be anything.
    EXPECT_EQ(attributes.value & (kAttrHidden | kAttrSystem), kAttrHidden | kAttrSystem) << system;
  }
}

TEST(CreateMachine, MakesAnNtMachineWithAComputerNameAndTheDemoCd) {
  MachineOptions options;
  options.os = "nt40";
  options.computerName = "ACCOUNTS";
  options.cdrom = DemoDistribution();
  test::BuiltMachine built(options);
  Machine& m = built.machine;
  EXPECT_EQ(m.System().PlatformId(), kPlatformNt);
  EXPECT_EQ(m.System().ComputerName().value, "ACCOUNTS");
  EXPECT_EQ(m.System().WindowsDirectory(), "C:\\windows");
  EXPECT_EQ(m.System().ComSpec(), "C:\\windows\\system32\\cmd.exe");

  FileSystem& files = m.Files();
  EXPECT_TRUE(files.DirectoryExists("C:\\windows\\system32\\drivers"));
  EXPECT_TRUE(files.FileExists("C:\\windows\\system32\\cmd.exe"));
  // The DOS boot file is not present on the NT machine.
  EXPECT_FALSE(files.FileExists("C:\\IO.SYS"));
  EXPECT_EQ(files.DriveType("D:\\"), kDriveCdRom);
  // The CD-ROM reports no free space and refuses new files.
  EXPECT_EQ(files.FreeSpace('D').value, 0u);
  EXPECT_FALSE(files.Create("D:\\NEW.TXT").ok());
  for (const DemoFile& f : DemoDistributionTable()) {
    EXPECT_TRUE(files.FileExists(std::string("D:\\") + f.name)) << f.name;
  }
  // DISK.ID must hold exactly three bytes: the character '1', a byte of value 1, and a file count
  // that is two less than the distribution table's size.
  const std::string id = ReadDos(files, "D:\\DISK.ID");
  ASSERT_EQ(id.size(), 3u);
  EXPECT_EQ(id[0], '1');
  EXPECT_EQ(id[1], 1);
  EXPECT_EQ(static_cast<std::size_t>(id[2]), DemoDistributionTable().size() - 2);  // not DISK.ID, SETUP.EXE
}

// Wine finds the machine laid out and named as it lays out its own, so that
// booting it with Wine adds no second Windows directory.
TEST(CreateMachine, NamesTheSystemAsWineDoes) {
  // Checked for both systems, since each builds its own tree.
  for (const char* os : {"win95", "nt40"}) {
    MachineOptions options;
    options.os = os;
    test::BuiltMachine built(options);
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(built.machine.Dir() / "drive_c")) {
      if (entry.is_directory()) top.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::count(top.begin(), top.end(), "windows"), 1) << os;
    // The case-insensitive count also catches a second Windows directory that differs only in
    // letter case, such as WINDOWS beside windows.
    EXPECT_EQ(std::count_if(top.begin(), top.end(), [](const std::string& n) { return SameText(n, "windows"); }), 1)
        << os;
    EXPECT_TRUE(fs::is_directory(built.machine.Dir() / "drive_c" / "windows" / "system32")) << os;
    // The lines as Wine writes them into its own hive.
    std::ifstream in(built.machine.Dir() / "system.reg");
    // Reads the whole hive. The searches include the surrounding newlines so that each one matches
    // a full line, and the doubled backslashes are the hive's escaping.
    const std::string hive((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(hive.find("\n\"SystemRoot\"=\"C:\\\\windows\"\n"), std::string::npos) << os;
    // ComSpec is stored in the str(2) form with %SystemRoot% left as text.
    EXPECT_NE(hive.find("\n\"ComSpec\"=str(2):\"%SystemRoot%\\\\system32\\\\cmd.exe\"\n"), std::string::npos) << os;
  }
}

TEST(CreateMachine, LabelsAreWrittenWhereWineReadsThem) {
  MachineOptions options;
  options.cdrom = DemoDistribution();
  test::BuiltMachine built(options);
  const fs::path dir = built.machine.Dir();
  auto read = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  EXPECT_EQ(read(dir / "drive_d" / ".windows-label"), "NOXWALL\n");
  const std::string serial = read(dir / "drive_d" / ".windows-serial");
  // The serial is eight lowercase hex digits followed by LF, so the first character outside the
  // hex set sits at index 8.
  EXPECT_EQ(serial.size(), 9u);
  EXPECT_EQ(serial.find_first_not_of("0123456789abcdef"), 8u);
  EXPECT_FALSE(fs::exists(dir / "floppy_a" / ".windows-label")) << "a blank diskette has no label";
  // Writing the label and serial files into drive_d must not change the free space the CD-ROM
  // reports.
  EXPECT_EQ(built.machine.Files().FreeSpace('D').value, 0u) << "still full to the last byte";

  // A disc put into the drive shows the drive's label too; one that has a
  // serial number keeps it.
  fs::create_directories(dir / "discs" / "one");
  fs::create_directories(dir / "discs" / "two");
  // Disc two gets its own serial before it is inserted; disc one has none, so inserting it must
  // create one.
  std::ofstream(dir / "discs" / "two" / ".windows-serial") << "0badcafe\n";
  InsertMedium(dir, 'D', dir / "discs" / "one");
  // Inserting disc two over disc one must leave disc one's label and serial files in place.
  InsertMedium(dir, 'D', dir / "discs" / "two");
  EXPECT_EQ(read(dir / "discs" / "one" / ".windows-label"), "NOXWALL\n");
  EXPECT_EQ(read(dir / "discs" / "one" / ".windows-serial").size(), 9u);
  EXPECT_EQ(read(dir / "discs" / "two" / ".windows-label"), "NOXWALL\n");
  EXPECT_EQ(read(dir / "discs" / "two" / ".windows-serial"), "0badcafe\n");
  // With this attribute mask the host-side label and serial files are not listed, so the freshly
  // inserted disc reads as empty.
  EXPECT_EQ(built.machine.Files().FindFirst("D:\\*.*", 0x37).error, kErrorFileNotFound) << "an empty disc";
}

TEST(CreateMachine, DemoConfigurationFilesAreAcceptedForBothSystems) {
  MachineOptions options;
  options.cdrom = DemoDistribution();
  test::BuiltMachine built(options);
  test::ScriptedUi ui;
  Journal journal;
  Session session(built.machine, ui, journal);
  // SetupDir points at the CD-ROM root, where the demo configuration files are.
  session.SetupDir = "D:\\";
  for (const char* name : {"D:\\INSTALL.CFG", "D:\\OPTIONS.CFG"}) {
    ConfigRecord record;
    // Each file is read with its own expected size.
    const std::size_t size = std::string(name) == "D:\\INSTALL.CFG" ? kInstallCfgSize : kOptionsCfgSize;
    ASSERT_TRUE(ReadConfigFile(session, name, record, size)) << name;
    // Each record must have both system flags set.
    EXPECT_EQ(record.Flags() & (kFlagWindows95 | kFlagWindowsNt), kFlagWindows95 | kFlagWindowsNt);
    EXPECT_EQ(record.String(kOffInstallPath), "C:\\NOXWL");
  }
}

TEST(CreateMachine, RefusesWhatItCannotMake) {
  test::TempDir temp;
  MachineOptions unknownOs;
  unknownOs.os = "os2warp";
  MachineOptions longName;
  // A 16-character computer name must be refused, like an unknown OS name.
  longName.computerName = std::string(16, 'N');
  EXPECT_THROW(CreateMachine(temp.path / "a", unknownOs), MachineError);
  EXPECT_THROW(CreateMachine(temp.path / "b", longName), MachineError);
  std::ofstream(temp.path / "stray.txt") << "x";
  // temp.path itself now holds stray.txt, so building a machine directly in it is refused.
  EXPECT_THROW(CreateMachine(temp.path, MachineOptions{}), MachineError) << "not empty";
}

TEST(OpenMachine, RefusesADirectoryThatIsNoMachine) {
  test::TempDir temp;
  // A path that does not exist, an empty directory, and a directory with the expected layout but
  // an unparsable system.reg must each be refused.
  EXPECT_THROW(EmulatedMachine(temp.path / "missing"), MachineError);
  EXPECT_THROW(EmulatedMachine{temp.path}, MachineError);
  fs::create_directories(temp.path / "dosdevices");
  std::ofstream(temp.path / "system.reg") << "this is no hive\n";
  // The link is relative to dosdevices, so it resolves to the drive_c made next.
  fs::create_directory_symlink("../drive_c", temp.path / "dosdevices" / "c:");
  fs::create_directories(temp.path / "drive_c");
  EXPECT_THROW(EmulatedMachine{temp.path}, MachineError);
}

TEST(Media, EjectLeavesAnEmptyDriveAndInsertFillsIt) {
  test::BuiltMachine built;
  FileSystem& files = built.machine.Files();
  EjectMedium(built.machine.Dir(), 'A');
  // After ejecting, the drive keeps its type but reports not ready, whereas a blank diskette
  // reports that no file was found.
  EXPECT_EQ(files.FindFirst("A:\\*.*", kAttrAnyFile).error, kErrorNotReady);
  EXPECT_EQ(files.DriveType("A:\\"), kDriveRemovable);

  const fs::path disk = built.machine.Dir() / "diskettes" / "disk2";
  fs::create_directories(disk);
  std::ofstream(disk / "README.TXT") << "hello";
  // The drive letter is accepted in lower case.
  InsertMedium(built.machine.Dir(), 'a', disk);
  EXPECT_TRUE(files.FileExists("A:\\README.TXT"));
  // The link is written as a relative path seen from the dosdevices directory.
  EXPECT_EQ(fs::read_symlink(DriveLink(built.machine.Dir(), 'A')), "../diskettes/disk2");

  const fs::path outside = built.temp.path / "elsewhere";
  fs::create_directories(outside);
  // A folder outside the machine directory is refused.
  EXPECT_THROW(InsertMedium(built.machine.Dir(), 'A', outside), MachineError);

  // Ejecting from C: or from Q: throws, and so does inserting a folder that does not exist.
  EXPECT_THROW(EjectMedium(built.machine.Dir(), 'C'), MachineError);
  EXPECT_THROW(EjectMedium(built.machine.Dir(), 'Q'), MachineError);
  EXPECT_THROW(InsertMedium(built.machine.Dir(), 'A', built.temp.path / "nothing"), MachineError);
}

TEST(Media, InsertRefusesAFolderThatSharesAnotherDrivesFiles) {
  MachineOptions withCdrom;
  // A CD-ROM is configured so that drive_d exists for the clash cases.
  withCdrom.cdrom = std::vector<MediumFile>{{"SETUP.EXE", "MZ"}};
  test::BuiltMachine built(withCdrom);
  const fs::path dir = built.machine.Dir();
  struct Case {
    const char* medium;
    const char* says;  // nullptr: taken
  };
  // Each folder is tried in A:. A refusal must name the clash; A:'s current medium and a fresh
  // folder must be accepted.
  const Case cases[] = {
      {"drive_c", "is already the medium of drive C:"},
      {"drive_c/windows", "lies inside the medium of drive C:"},
      {"drive_d", "is already the medium of drive D:"},
      {".", "holds the medium of drive "},
      {"dosdevices", "holds the machine's drive links"},
      {"floppy_a", nullptr},  // its own medium again
      {"diskettes/disk1", nullptr},
  };
  fs::create_directories(dir / "diskettes" / "disk1");
  for (const Case& c : cases) {
    // A:'s link before each try; a refused insert must leave it unchanged.
    const fs::path before = fs::read_symlink(DriveLink(dir, 'A'));
    if (c.says == nullptr) {
      EXPECT_NO_THROW(InsertMedium(dir, 'A', dir / c.medium)) << c.medium;
      continue;
    }
    try {
      InsertMedium(dir, 'A', dir / c.medium);
      ADD_FAILURE() << c.medium << " was taken";
    } catch (const MachineError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_EQ(fs::read_symlink(DriveLink(dir, 'A')), before) << c.medium;
  }
  // Drive C: still reads after all the refused inserts.
  EXPECT_TRUE(built.machine.Files().FileExists("C:\\AUTOEXEC.BAT"));
}

}  // namespace
}  // namespace nox
