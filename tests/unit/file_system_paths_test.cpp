/*
 * Tests how DOS paths map onto the machine's host folders: case-insensitive matching that keeps
 * stored case, short names, code page names stored as UTF-8, confinement to the machine folder,
 * per-drive current directories, UNC shares, and mapping between host and DOS paths both ways.
 * Several tests change the host tree or the dosdevices links behind the fixture's back, through
 * std::filesystem or another process, and expect the next call to see it. The fixture's Program
 * Files and Program Files (x86) give two long names sharing a short stem.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/machine_files.h"

namespace nox {
namespace {
namespace fs = std::filesystem;

class FilePaths : public ::testing::Test, public test::MachineFiles {
 protected:
  void SetUp() override {
    machine.Write("drive_c/NOXWL/TUVAR.EXE", "exe");
    machine.Write("drive_c/Program Files/NOXWL/AVLOAD32.EXE", "");
    fs::create_directory(machine.DriveDir('C') / "Program Files (x86)");
  }
};

TEST_F(FilePaths, ResolvesAsDosDoes) {
  struct Case {
    const char* path;
    Win32Error error;
  };
  // An error of 0 means the path resolved. A trailing dot is dropped, forward slashes work, and ..
  // above the root stays there; a missing last name is kErrorFileNotFound, but a missing or
  // non-directory part on the way, an unknown drive or an empty path is kErrorPathNotFound.
  const Case cases[] = {
      {"C:\\NOXWL\\TUVAR.EXE", 0},
      {"c:/noxwl/tuvar.exe", 0},
      {"C:\\NOXWL\\TUVAR.EXE.", 0},
      {"C:\\PROGRA~1\\NOXWL\\AVLOAD32.EXE", 0},
      {"C:\\NOXWL\\..\\..\\..\\NOXWL\\TUVAR.EXE", 0},
      {"C:\\NOXWL\\MISSING.EXE", kErrorFileNotFound},
      {"C:\\MISSING\\TUVAR.EXE", kErrorPathNotFound},
      {"C:\\NOXWL\\TUVAR.EXE\\X", kErrorPathNotFound},
      {"Q:\\TUVAR.EXE", kErrorPathNotFound},
      {"C:\\NOXWL\\TU*.EXE", kErrorInvalidName},
      {"C:\\NOX<WL", kErrorInvalidName},
      {"", kErrorPathNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.GetAttributes(c.path).error, c.error) << c.path;
  }
}

TEST_F(FilePaths, NamesKeepTheirCaseAndDifferOnlyByIt) {
  ASSERT_EQ(WriteDos("C:\\NOXWL\\New File.Txt", "one"), kErrorSuccess);
  // The second name matches the first in another case, so it overwrites that file under its stored
  // name.
  ASSERT_EQ(WriteDos("c:\\NOXWL\\NEW FILE.TXT", "two"), kErrorSuccess);
  EXPECT_EQ(machine.Read("drive_c/NOXWL/New File.Txt"), "two");
  EXPECT_FALSE(machine.Exists("drive_c/NOXWL/NEW FILE.TXT"));
  // A rename that changes only the case is allowed and changes the host name.
  EXPECT_EQ(files.Rename("C:\\NOXWL\\new file.txt", "C:\\NOXWL\\NEW FILE.TXT"), kErrorSuccess);
  EXPECT_EQ(machine.Read("drive_c/NOXWL/NEW FILE.TXT"), "two");
}

TEST_F(FilePaths, HostNamesAreUtf8AndSystemNamesAnsi) {
  // The DOS name is a single-byte code page string; on the host the same name is stored as UTF-8,
  // two bytes for that letter.
  ASSERT_EQ(WriteDos("C:\\Caf\xe9.txt", "x"), kErrorSuccess);
  EXPECT_TRUE(machine.Exists("drive_c/Caf\xc3\xa9.txt"));
  // Case folding covers that letter too, and listings and DosPathOf give names back in the code
  // page.
  EXPECT_TRUE(files.FileExists("C:\\CAF\xc9.TXT"));
  auto found = files.FindFirst("C:\\C*.TXT", 0);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value.Current().name, "Caf\xe9.txt");
  EXPECT_EQ(files.DosPathOf(machine.DriveDir('C') / "Caf\xc3\xa9.txt").value, "C:\\Caf\xe9.txt");
}

TEST_F(FilePaths, NothingResolvesOutsideTheMachine) {
  fs::path outside = machine.Dir().parent_path() / (machine.Dir().filename().string() + "-outside");
  fs::create_directory(outside);
  fs::create_directory_symlink(outside, machine.DriveDir('C') / "EVIL");
  fs::create_symlink(outside / "made.txt", machine.DriveDir('C') / "EVIL.TXT");
  // This link climbs from Program Files to the machine folder and back into drive_c, so it stays
  // inside.
  fs::create_directory_symlink("../../drive_c/NOXWL", machine.DriveDir('C') / "Program Files" / "ALIAS");
  fs::create_directory_symlink("/", machine.Dir() / "dosdevices" / "z:");

  // Links leading out are refused: the link reads as access denied, a path through it as not
  // found, and nothing can be created through either link.
  EXPECT_EQ(files.GetAttributes("C:\\EVIL").error, kErrorAccessDenied);
  EXPECT_EQ(files.GetAttributes("C:\\EVIL\\X").error, kErrorPathNotFound);
  EXPECT_EQ(files.Create("C:\\EVIL.TXT").error, kErrorAccessDenied);
  EXPECT_EQ(files.MakeDir("C:\\EVIL\\NEW"), kErrorPathNotFound);
  EXPECT_FALSE(fs::exists(outside / "made.txt"));
  EXPECT_FALSE(fs::exists(outside / "NEW"));
  EXPECT_EQ(files.ChangeDir("C:\\EVIL"), kErrorAccessDenied);
  // .. at C:'s root stays at the root, so files beside the drives are unreachable, and a drive
  // linked to the host root counts as no drive.
  EXPECT_FALSE(files.FileExists("C:\\..\\machine.ini"));
  EXPECT_EQ(files.GetAttributes("Z:\\").error, kErrorPathNotFound);
  EXPECT_EQ(files.DriveType("Z:\\"), kDriveNoRootDir);
  EXPECT_FALSE(files.HostPath("C:\\EVIL.TXT").ok());
  EXPECT_FALSE(files.DosPathOf(outside).ok());

  // Listings skip the escaping links; the loop ends when Next returns anything but success.
  auto listing = files.FindFirst("C:\\*.*", kAttrAnyFile);
  ASSERT_TRUE(listing.ok());
  do {
    EXPECT_NE(listing.value.Current().name.substr(0, 4), "EVIL");
  } while (listing.value.Next() == kErrorSuccess);

  // A link that stays inside the machine is followed.
  EXPECT_TRUE(files.FileExists("C:\\PROGRA~1\\ALIAS\\TUVAR.EXE"));
  // The outside folder lies beside the machine folder, so the test removes it itself.
  fs::remove_all(outside);
}

TEST_F(FilePaths, EachDriveKeepsItsCurrentDirectory) {
  machine.AddDrive('A');
  machine.Write("drive_a/DISK1/SETUP.EXE", "setup");
  EXPECT_EQ(files.CurrentDir(), "C:\\");
  ASSERT_EQ(files.ChangeDir("a:\\disk1"), kErrorSuccess);
  // The current directory shows the stored case of the host folder, DISK1, not the case typed.
  EXPECT_EQ(files.CurrentDir(), "A:\\DISK1");
  EXPECT_EQ(files.CurrentDirOf('C'), "C:\\");
  // A letter with a relative path starts from that drive's own current directory, and switching
  // drives keeps A:'s.
  ASSERT_EQ(files.ChangeDir("C:noxwl"), kErrorSuccess);
  EXPECT_EQ(files.CurrentDir(), "C:\\NOXWL");
  EXPECT_EQ(files.CurrentDirOf('a'), "A:\\DISK1");
  EXPECT_TRUE(files.FileExists("A:SETUP.EXE"));
  EXPECT_TRUE(files.FileExists("TUVAR.EXE"));
  EXPECT_TRUE(files.DirectoryExists("\\Program Files"));
  // FullPath does not need the name to exist and keeps a trailing backslash.
  EXPECT_EQ(files.FullPath("A:X").value, "A:\\DISK1\\X");
  EXPECT_EQ(files.FullPath("..\\Y\\").value, "C:\\Y\\");
  EXPECT_EQ(files.ChangeDir("..\\.."), kErrorSuccess);
  EXPECT_EQ(files.CurrentDir(), "C:\\");
  EXPECT_EQ(files.ChangeDir("MISSING"), kErrorPathNotFound);
  // Failed changes, to a missing name or to a file, leave the current directory as it was.
  EXPECT_EQ(files.ChangeDir("NOXWL\\TUVAR.EXE"), kErrorDirectory);
  EXPECT_EQ(files.CurrentDir(), "C:\\");
}

TEST_F(FilePaths, CurrentDirectoryFollowsAMediumChange) {
  machine.AddDrive('A');
  machine.Write("drive_a/DISK.ID", "1");
  ASSERT_EQ(files.ChangeDir("A:\\"), kErrorSuccess);
  EXPECT_TRUE(files.FileExists("DISK.ID"));
  machine.EjectMedium('A');
  // The current directory survives ejecting the medium, but relative names then fail with
  // kErrorNotReady.
  EXPECT_EQ(files.GetAttributes("DISK.ID").error, kErrorNotReady);
  machine.Write("drive_a/disk.id", "2");
  // Once drive_a holds a file again, the same relative name finds it despite the different host
  // case.
  EXPECT_EQ(ReadDos("DISK.ID").value, "2");

  // Another diskette: the drive's link now leads elsewhere.
  machine.Write("disk3/DISK.ID", "3");
  fs::remove(machine.Dir() / "dosdevices/a:");
  fs::create_directory_symlink("../disk3", machine.Dir() / "dosdevices/a:");
  // The current directory applies to whatever the link leads to now, so relative and absolute
  // reads agree.
  EXPECT_EQ(ReadDos("DISK.ID").value, "3");
  EXPECT_EQ(ReadDos("A:\\DISK.ID").value, "3");
}

TEST_F(FilePaths, DrivesRelinkedByAnyoneAreSeenByTheNextCall) {
  machine.Write("disk1/DISK.ID", "1");
  machine.Write("disk2/DISK.ID", "2");
  const fs::path devices = machine.Dir() / "dosdevices";
  fs::create_directory_symlink("../disk1", devices / "a:");
  EXPECT_EQ(ReadDos("A:\\DISK.ID").value, "1");

  // Another program relinks the drive, as a machine tool does.
  const std::string relink = "ln -sfn ../disk2 '" + (devices / "a:").string() + "'";
  // ln -sfn replaces the link from another process, with no call through files in between.
  ASSERT_EQ(std::system(relink.c_str()), 0);
  EXPECT_EQ(ReadDos("A:\\DISK.ID").value, "2");

  // The whole folder of links made anew.
  const fs::path c = fs::read_symlink(devices / "c:");
  fs::remove_all(devices);
  fs::create_directory(devices);
  fs::create_directory_symlink(c, devices / "c:");
  // Without its link A: is no drive, while C: works through its recreated link.
  EXPECT_EQ(files.GetAttributes("A:\\DISK.ID").error, kErrorPathNotFound);
  fs::create_directory_symlink("../disk1", devices / "a:");
  EXPECT_EQ(ReadDos("A:\\DISK.ID").value, "1");
  EXPECT_TRUE(files.FileExists("C:\\NOXWL\\TUVAR.EXE"));
}

TEST_F(FilePaths, DirectoriesChangedBehindItsBackAreFoundAgain) {
  ASSERT_TRUE(files.FileExists("C:\\NOXWL\\TUVAR.EXE"));
  ASSERT_EQ(files.ChangeDir("C:\\Program Files\\NOXWL"), kErrorSuccess);
  fs::rename(machine.DriveDir('C') / "NOXWL", machine.DriveDir('C') / "OLD");
  machine.Write("drive_c/noxwl/tuvar.exe", "new");
  // After NOXWL is renamed away, a new lower-case noxwl answers the same DOS path.
  EXPECT_EQ(ReadDos("C:\\NOXWL\\TUVAR.EXE").value, "new");
  fs::remove_all(machine.DriveDir('C') / "Program Files");
  // Removing the folder holding the current directory makes relative names fail until a folder of
  // that name, in any case, returns.
  EXPECT_EQ(files.GetAttributes("AVLOAD32.EXE").error, kErrorPathNotFound);
  machine.Write("drive_c/PROGRAM FILES/noxwl/avload32.exe", "back");
  EXPECT_EQ(ReadDos("AVLOAD32.EXE").value, "back");
}

TEST_F(FilePaths, ANameAddedAfterASearchIsFound) {
  // Searches keep what they listed to answer later look-ups, but only for a
  // directory whose last change lies a while back.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ASSERT_TRUE(files.FindFirst("C:\\NOXWL\\*.*", kAttrAnyFile).ok());
  EXPECT_FALSE(files.FileExists("C:\\NOXWL\\NEW.TXT"));
  EXPECT_TRUE(files.FileExists("c:\\noxwl\\tuvar.exe"));
  machine.Write("drive_c/NOXWL/new.txt", "new");
  // A host write to the listed directory makes the next look-up see the new name, and a host
  // rename makes the old name vanish.
  EXPECT_TRUE(files.FileExists("C:\\NOXWL\\NEW.TXT"));
  fs::rename(machine.DriveDir('C') / "NOXWL/TUVAR.EXE", machine.DriveDir('C') / "NOXWL/tuvar.old");
  EXPECT_FALSE(files.FileExists("C:\\NOXWL\\TUVAR.EXE"));
  EXPECT_TRUE(files.FileExists("C:\\NOXWL\\TUVAR.OLD"));
}

TEST_F(FilePaths, SharesAnswerUncPaths) {
  // The share maps to a folder under the machine folder; server and share names match in any case,
  // and an unknown share is kErrorBadNetPath.
  machine.WriteIni("[Shares]\n\\\\SERVER\\SHARE=shares/suite\n");
  machine.Write("shares/suite/SUITE/SETUP.EXE", "setup");
  EXPECT_TRUE(files.FileExists("\\\\server\\share\\suite\\setup.exe"));
  EXPECT_EQ(files.GetAttributes("\\\\SERVER\\OTHER\\X").error, kErrorBadNetPath);
  EXPECT_EQ(files.DriveType("\\\\SERVER\\SHARE\\"), kDriveRemote);
  // A share can be current; rooted names then resolve at the share, while C: keeps its own current
  // directory and free space.
  ASSERT_EQ(files.ChangeDir("\\\\SERVER\\SHARE\\SUITE"), kErrorSuccess);
  EXPECT_EQ(files.CurrentDir(), "\\\\SERVER\\SHARE\\SUITE");
  EXPECT_EQ(ReadDos("SETUP.EXE").value, "setup");
  EXPECT_EQ(files.FullPath("\\X").value, "\\\\SERVER\\SHARE\\X");
  EXPECT_EQ(files.CurrentDirOf('C'), "C:\\");
  auto free = files.FreeSpace('C');
  EXPECT_TRUE(free.ok());
}

TEST_F(FilePaths, HostAndDosPathsMapBothWays) {
  fs::path c = machine.DriveDir('C');
  // HostPath gives the canonical host path; a missing last name is appended to its canonical
  // parent, but a missing directory fails.
  EXPECT_EQ(files.HostPath("c:\\noxwl\\tuvar.exe").value, fs::canonical(c / "NOXWL/TUVAR.EXE"));
  EXPECT_EQ(files.HostPath("C:\\NOXWL\\Neu.txt").value, fs::canonical(c / "NOXWL") / "Neu.txt");
  EXPECT_EQ(files.HostPath("C:\\MISSING\\X").error, kErrorPathNotFound);
  // DosPathOf keeps stored case, maps a drive's folder to its root, and fails for files outside
  // every drive.
  EXPECT_EQ(files.DosPathOf(c / "Program Files" / "NOXWL").value, "C:\\Program Files\\NOXWL");
  EXPECT_EQ(files.DosPathOf(c).value, "C:\\");
  EXPECT_FALSE(files.DosPathOf(machine.Dir() / "machine.ini").ok());
}

TEST_F(FilePaths, ShortPathsOfExistingPaths) {
  // Program Files gets ~1 and Program Files (x86) ~2; an existing 8.3 name comes back as stored,
  // and a trailing backslash is kept.
  EXPECT_EQ(files.ShortPath("C:\\Program Files\\NOXWL").value, "C:\\PROGRA~1\\NOXWL");
  EXPECT_EQ(files.ShortPath("c:\\program files (x86)\\").value, "C:\\PROGRA~2\\");
  EXPECT_EQ(files.ShortPath("C:\\noxwl\\tuvar.exe").value, "C:\\NOXWL\\TUVAR.EXE");
  EXPECT_EQ(files.ShortPath("C:\\").value, "C:\\");
  EXPECT_EQ(files.ShortPath("C:\\Program Files\\MISSING").error, kErrorFileNotFound);
}

}  // namespace
}  // namespace nox
