/*
 * Checks AdoptPrefix, which turns a Wine prefix into a machine directory. The fixture lays out a
 * small 64-bit prefix on disk. Each test snapshots that prefix before and after adoption, so any
 * change outside what adoption adds shows up as a difference. An EmulatedMachine opened on the
 * same directory is then asked about drives, file attributes and its command interpreter.
 * AdoptPrefix returns the letter of the CD-ROM drive it sets up, and throws MachineError for a
 * directory that is already a machine or holds no prefix.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "demo/demo_distribution.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"
#include "support/built_machine.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

// The parts of a 64-bit prefix as wineboot leaves it that adoption meets.
constexpr std::string_view kPrefixSystemReg = R"(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\Machine

#arch=win64

[Software\\Microsoft\\Windows NT\\CurrentVersion] 1797079921
#time=1dd8a379489a1f4
"SystemRoot"="C:\\windows"

[Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion] 1797079925
#time=1dd8a379489a1f5
"SystemRoot"="C:\\windows"

[System\\CurrentControlSet\\Control\\Session Manager\\Environment] 1797079921
#time=1dd8a379492c964
"ComSpec"=str(2):"%SystemRoot%\\system32\\cmd.exe"
)";
// The user hive is never edited by adoption, so the snapshot comparison checks it byte for byte.
constexpr std::string_view kPrefixUserReg = R"(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\User\\S-1-5-21-0-0-0-1000

#arch=win64

[Software\\Wine] 1797079921
#time=1dd8a379489a1f4
)";

// Reads the whole file in binary mode so bytes such as CRLF line ends come back as stored; a file
// that cannot be opened reads as an empty string.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Creates the parent directories first, so the fixture can write a nested path in one call; an
// existing file is overwritten.
void Write(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class AdoptPrefixTest : public ::testing::Test {
 protected:
  // Lays out both hives, the timestamp, two system32 programs and three dosdevices links: one into
  // the prefix (c:), one to the host root (z:) and one to a device (com1). Adoption must leave
  // every one of these as it finds them.
  AdoptPrefixTest() {
    Write(dir / "system.reg", kPrefixSystemReg);
    Write(dir / "user.reg", kPrefixUserReg);
    Write(dir / ".update-timestamp", "1700000000\n");
    Write(dir / "drive_c" / "windows" / "system32" / "cmd.exe", "MZ" + std::string(5000, 'c'));
    Write(dir / "drive_c" / "windows" / "system32" / "progman.exe", "MZ progman");
    fs::create_directories(dir / "dosdevices");
    fs::create_directory_symlink("../drive_c", dir / "dosdevices" / "c:");
    fs::create_directory_symlink("/", dir / "dosdevices" / "z:");
    fs::create_symlink("/dev/ttyS0", dir / "dosdevices" / "com1");
  }

  // Every file and link below the prefix with its contents or target.
  std::map<fs::path, std::string> Snapshot() const {
    std::map<fs::path, std::string> all;
    // Keys are paths relative to the prefix, so two snapshots taken at different times compare
    // entry by entry.
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path relative = it->path().lexically_relative(dir);
      if (it->is_symlink()) {
        // A link is recorded by its target and never descended into, so z: pointing at the host
        // root adds one entry rather than the host's tree.
        all[relative] = "-> " + fs::read_symlink(it->path()).string();
        it.disable_recursion_pending();
      } else if (it->is_regular_file()) {
        all[relative] = Read(it->path());
      }
    }
    return all;
  }

  // temp is declared before dir, so it is constructed first and temp.path is valid when dir is
  // initialised from it.
  test::TempDir temp;
  fs::path dir = temp.path / "prefix";
};

TEST_F(AdoptPrefixTest, AddsWhatWineLacksAndChangesNothingElse) {
  const std::map<fs::path, std::string> before = Snapshot();
  // With the demo distribution, the CD-ROM drive adoption sets up is D:.
  EXPECT_EQ(AdoptPrefix(dir, DemoDistribution()), 'D');

  std::map<fs::path, std::string> after = Snapshot();
  for (const auto& [path, content] : before) {
    // system.reg is the one existing file adoption is expected to change, and it is checked
    // separately below.
    if (path != "system.reg") {
      // operator[] yields an empty string for a path missing after adoption, so a deleted file
      // shows up as a content mismatch.
      EXPECT_EQ(after[path], content) << path;
    }
  }
  // The hive gains the drive types, where Wine's own 64-bit parts read them.
  const std::string added = "[Software\\\\Wine\\\\Drives] ";
  std::string hive = after["system.reg"];
  const std::size_t at = hive.find(added);
  ASSERT_NE(at, std::string::npos) << hive;
  // The added key runs up to the next blank line. Erasing it together with that "\n\n" must give
  // back the original hive exactly, so the key has to be inserted as a whole block at a block
  // boundary.
  const std::size_t end = hive.find("\n\n", at);
  // The a: and d: values must sit on adjacent lines in this order inside that block.
  EXPECT_NE(hive.substr(at, end - at).find("\n\"a:\"=\"floppy\"\n\"d:\"=\"cdrom\""), std::string::npos) << hive;
  hive.erase(at, end + 2 - at);
  EXPECT_EQ(hive, kPrefixSystemReg) << "the rest of the hive stays byte for byte";

  // Opening a machine on the adopted directory shows that the result is usable and not just a
  // changed set of files.
  EmulatedMachine machine(dir);
  FileSystem& files = machine.Files();
  EXPECT_EQ(files.DriveType("A:\\"), kDriveRemovable);
  EXPECT_EQ(files.FreeSpace('A').value, 1457664u);
  EXPECT_EQ(files.DriveType("C:\\"), kDriveFixed);
  EXPECT_EQ(files.DriveType("D:\\"), kDriveCdRom);
  EXPECT_EQ(files.VolumeLabel('D').value, "NOXWALL");
  EXPECT_EQ(Read(dir / "drive_d" / ".windows-label"), "NOXWALL\n");
  EXPECT_TRUE(files.FileExists("D:\\SETUP.EXE"));
  // D: is a CD-ROM drive, so creating a file on it fails.
  EXPECT_FALSE(files.Create("D:\\NEW.TXT").ok());
  // Adoption adds IO.SYS and MSDOS.SYS to C:, and both must carry both the hidden and the system
  // attribute.
  for (const char* system : {"C:\\IO.SYS", "C:\\MSDOS.SYS"}) {
    ASSERT_TRUE(files.GetAttributes(system).ok()) << system;
    EXPECT_EQ(files.GetAttributes(system).value & (kAttrHidden | kAttrSystem), kAttrHidden | kAttrSystem) << system;
  }
  // MSDOS.SYS points WinDir at the prefix's windows directory, with a CRLF line end.
  EXPECT_NE(Read(dir / "drive_c" / "MSDOS.SYS").find("WinDir=C:\\windows\r\n"), std::string::npos);
  // Wine's Z:, the host's root, stays out of reach.
  EXPECT_EQ(files.DriveType("Z:\\"), kDriveNoRootDir);
  EXPECT_EQ(files.FindFirst("Z:\\*.*", kAttrAnyFile).error, kErrorPathNotFound);
  // The value comes from the Session Manager Environment key: "%SystemRoot%\system32\cmd.exe" with
  // SystemRoot "C:\windows" expands to "C:\windows\system32\cmd.exe".
  EXPECT_EQ(machine.System().ComSpec(), "C:\\windows\\system32\\cmd.exe");
}

TEST_F(AdoptPrefixTest, KeepsWhatThePrefixHasOfItsOwn) {
  // The prefix already has its own IO.SYS and a d: link. With no distribution given, adoption
  // keeps both and takes E: for its CD-ROM drive.
  Write(dir / "drive_c" / "IO.SYS", "the prefix's own");
  fs::create_directories(dir / "cdrom");
  fs::create_directory_symlink("../cdrom", dir / "dosdevices" / "d:");
  EXPECT_EQ(AdoptPrefix(dir, std::nullopt), 'E');
  EXPECT_EQ(Read(dir / "drive_c" / "IO.SYS"), "the prefix's own");
  EXPECT_EQ(fs::read_symlink(dir / "dosdevices" / "d:"), "../cdrom");

  EmulatedMachine machine(dir);
  EXPECT_EQ(machine.Files().DriveType("E:\\"), kDriveCdRom);
  // An empty CD-ROM drive answers "not ready" rather than "path not found".
  EXPECT_EQ(machine.Files().FindFirst("E:\\*.*", kAttrAnyFile).error, kErrorNotReady) << "no medium";
  // Wine's Z:, the host's root, holds the disc too, but is no drive of the machine.
  fs::create_directories(dir / "disc");
  // InsertMedium makes the host directory the disc in E:, after which the drive's root exists.
  InsertMedium(dir, 'E', dir / "disc");
  EXPECT_TRUE(machine.Files().DirectoryExists("E:\\"));
}

TEST_F(AdoptPrefixTest, AnAdoptionCutShortIsFinishedByTheNextAndAMachineIsNotAdopted) {
  AdoptPrefix(dir, DemoDistribution());
  const std::map<fs::path, std::string> adopted = Snapshot();
  // Removing machine.ini leaves the directory as an adoption cut short before its last step.
  fs::remove(dir / "machine.ini");  // the last step, not taken
  // Rerunning the adoption must finish the job without duplicating or changing anything already
  // done.
  EXPECT_EQ(AdoptPrefix(dir, DemoDistribution()), 'D');
  std::map<fs::path, std::string> again = Snapshot();
  for (const auto& [path, content] : adopted) {
    if (path != "system.reg") {
      EXPECT_EQ(again[path], content) << path;
    }
  }
  // Equal sizes show that the second run added no files of its own.
  EXPECT_EQ(again.size(), adopted.size());

  // Once machine.ini exists, the directory is a machine and a further adoption is refused.
  EXPECT_THROW(AdoptPrefix(dir, DemoDistribution()), MachineError) << "a machine already";
  test::TempDir empty;
  EXPECT_THROW(AdoptPrefix(empty.path, std::nullopt), MachineError) << "no prefix";
  test::BuiltMachine built;
  // A directory that BuiltMachine built as a machine is refused as well.
  EXPECT_THROW(AdoptPrefix(built.machine.Dir(), std::nullopt), MachineError);
}

}  // namespace
}  // namespace nox
