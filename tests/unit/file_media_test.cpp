/*
 * Tests how media settings shape file access: an ejected medium, write protection, a byte
 * capacity, injected read and create faults, drive types and labels, and drives whose links
 * overlap another drive's folder. Each test sets up host files and settings through the fixture's
 * machine, then checks the Win32 error each DOS-side call on files returns. Settings written later
 * are seen by the next call, so a test can switch one off part way. Host-side reads confirm that
 * refused operations left the files untouched.
 */
#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include "support/machine_files.h"

namespace nox {
namespace {

// Each test starts with an A: drive beside C:, which is present without being added.
class FileMedia : public ::testing::Test, public test::MachineFiles {
 protected:
  void SetUp() override { machine.AddDrive('A'); }
};

TEST_F(FileMedia, AnEmptyDriveIsNotReady) {
  // With the medium out, every call that needs the disk fails with kErrorNotReady, while DriveType
  // still answers and FileExists gives false rather than an error.
  machine.EjectMedium('A');
  EXPECT_EQ(files.FindFirst("A:\\*.*", kAttrAnyFile).error, kErrorNotReady);
  EXPECT_EQ(files.Open("A:\\DISK.ID", OpenMode::Read).error, kErrorNotReady);
  EXPECT_EQ(files.Create("A:TMP.SEC").error, kErrorNotReady);
  EXPECT_EQ(files.ChangeDir("A:\\"), kErrorNotReady);
  EXPECT_EQ(files.FreeSpace('A').error, kErrorNotReady);
  EXPECT_EQ(files.VolumeLabel('A').error, kErrorNotReady);
  EXPECT_EQ(files.DriveType("A:\\"), kDriveRemovable);
  EXPECT_FALSE(files.FileExists("A:\\DISK.ID"));

  // The reinserted disk is empty, so a listing is kErrorFileNotFound, not not-ready, and a
  // drive-relative name on A: can be written.
  machine.InsertMedium('A');
  EXPECT_EQ(files.FindFirst("A:\\*.*", kAttrAnyFile).error, kErrorFileNotFound);
  EXPECT_EQ(WriteDos("A:TMP.SEC", ""), kErrorSuccess);
}

TEST_F(FileMedia, AWriteProtectedDiskIsOnlyRead) {
  machine.Write("drive_a/DIR/FILE.TXT", "data");
  machine.WriteIni("[Drive A:]\nWriteProtected=1\n");
  struct Case {
    const char* what;
    Win32Error got;
  };
  // Braced initialisation runs these calls in order before any check; as each is refused, none
  // changes what the next one sees.
  const Case cases[] = {
      {"create", files.Create("A:\\NEW.TXT").error},
      {"create over", files.Create("A:\\DIR\\FILE.TXT").error},
      {"open for writing", files.Open("A:\\DIR\\FILE.TXT", OpenMode::Write).error},
      {"open for both", files.Open("A:\\DIR\\FILE.TXT", OpenMode::ReadWrite).error},
      {"delete", files.Delete("A:\\DIR\\FILE.TXT")},
      {"rename", files.Rename("A:\\DIR\\FILE.TXT", "A:\\DIR\\F.TXT")},
      {"make a directory", files.MakeDir("A:\\NEW")},
      {"remove a directory", files.RemoveDir("A:\\DIR")},
      {"change attributes", files.SetAttributes("A:\\DIR\\FILE.TXT", kAttrHidden)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, kErrorWriteProtect) << c.what;
  // Reading still works, and the host copy shows that no refused call changed the file.
  EXPECT_EQ(ReadDos("A:\\DIR\\FILE.TXT").value, "data");
  EXPECT_EQ(machine.Read("drive_a/DIR/FILE.TXT"), "data");

  // Later calls read the settings again, so clearing the flag allows a write at once.
  machine.WriteIni("[Drive A:]\nWriteProtected=0\n");
  EXPECT_EQ(WriteDos("A:\\NEW.TXT", "x"), kErrorSuccess);
}

TEST_F(FileMedia, CapacityFillsAtTheExactByte) {
  machine.Write("drive_a/OLD.BIN", std::string(1000, 'o'));
  machine.Write("drive_a/SUB/MORE.BIN", std::string(500, 'm'));
  machine.WriteIni("[Drive A:]\nCapacity=10000\n");
  // Files in subdirectories count too: 10000 - 1000 - 500 = 8500.
  EXPECT_EQ(files.FreeSpace('A').value, 8500u);

  auto file = files.Create("A:\\NEW.BIN");
  ASSERT_TRUE(file.ok());
  const std::string block(4096, 'n');
  EXPECT_EQ(file.value.Write(block.data(), block.size()), kErrorSuccess);
  EXPECT_EQ(file.value.Write(block.data(), block.size()), kErrorSuccess);
  // Two blocks used 8192 bytes, leaving 308; a 309-byte write fails whole, as the 308-byte write
  // that follows still fits exactly.
  EXPECT_EQ(file.value.Write(block.data(), 309), kErrorDiskFull);  // one byte too many
  EXPECT_EQ(file.value.Write(block.data(), 308), kErrorSuccess);   // exactly full
  EXPECT_EQ(file.value.Write(block.data(), 1), kErrorDiskFull);
  EXPECT_EQ(file.value.Seek(0), kErrorSuccess);  // overwriting in place needs no room
  EXPECT_EQ(file.value.Write(block.data(), 100), kErrorSuccess);
  // Rewriting the first 100 bytes left the size at 8192 + 308 = 8500.
  EXPECT_EQ(file.value.Size().value, 8500u);
  EXPECT_EQ(file.value.Close(), kErrorSuccess);
  EXPECT_EQ(files.FreeSpace('A').value, 0u);

  ASSERT_EQ(files.Delete("A:\\OLD.BIN"), kErrorSuccess);
  // Deleting OLD.BIN gives back exactly its 1000 bytes, which LAST.BIN then fills.
  EXPECT_EQ(files.FreeSpace('A').value, 1000u);
  EXPECT_EQ(WriteDos("A:\\LAST.BIN", std::string(1000, 'l')), kErrorSuccess);

  // Without a capacity the host's free space counts.
  struct statvfs vfs {};
  // C: has no Capacity setting; statvfs gives the host's blocks free to unprivileged users times
  // the fragment size.
  ASSERT_EQ(statvfs(machine.DriveDir('C').c_str(), &vfs), 0);
  // A lower-case letter names the same drive.
  auto free = files.FreeSpace('c');
  ASSERT_TRUE(free.ok());
  // The two readings come at different moments on a live host filesystem, so they need only agree
  // within 64 MiB.
  EXPECT_NEAR(static_cast<double>(free.value), static_cast<double>(vfs.f_bavail) * vfs.f_frsize, 64.0 * 1024 * 1024);
}

TEST_F(FileMedia, FaultsDamageReadsAndRefuseCreates) {
  machine.Write("drive_a/TUVAR.EX_", std::string(6000, 'x'));
  machine.Write("drive_a/WHOLE.BIN", std::string(8192, 'w'));
  // Fault keys match paths in any case; read-error-at N lets reads deliver the bytes before offset
  // N and fails the read that reaches it, and create-fails refuses creation with
  // kErrorAccessDenied or with the number given after it.
  machine.WriteIni(
      "[Faults]\n"
      "a:\\tuvar.ex_=read-error-at 5000\n"
      "A:\\WHOLE.BIN=read-error-at 4096\n"
      "C:\\NOXWL\\LOCKED.EXE=create-fails\n"
      "C:\\NOXWL\\WP.EXE=create-fails 19\n");
  ASSERT_EQ(files.ChangeDir("A:\\"), kErrorSuccess);
  auto file = files.Open("A:TUVAR.EX_", OpenMode::Read);
  ASSERT_TRUE(file.ok());
  char buffer[4096];
  EXPECT_EQ(file.value.Read(buffer, sizeof buffer).value, 4096u);
  // The second read stops at the fault, 5000 - 4096 = 904 bytes, and the read after it fails; the
  // reported size stays 6000.
  EXPECT_EQ(file.value.Read(buffer, sizeof buffer).value, 904u);
  EXPECT_EQ(file.value.Read(buffer, sizeof buffer).error, kErrorCrc);
  EXPECT_EQ(file.value.Size().value, 6000u);

  auto whole = files.Open("A:\\WHOLE.BIN", OpenMode::Read);
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole.value.Read(buffer, sizeof buffer).value, 4096u);
  // With the fault exactly at 4096, the first read fills the buffer and the next fails outright
  // instead of returning zero bytes.
  EXPECT_EQ(whole.value.Read(buffer, sizeof buffer).error, kErrorCrc);

  ASSERT_EQ(files.MakeDir("C:\\NOXWL"), kErrorSuccess);
  EXPECT_EQ(files.Create("C:\\NOXWL\\LOCKED.EXE").error, kErrorAccessDenied);
  // The entry carrying 19 yields kErrorWriteProtect; the refused create leaves no host file, and
  // an unfaulted name beside it is created normally.
  EXPECT_EQ(files.Create("C:\\noxwl\\wp.exe").error, kErrorWriteProtect);
  EXPECT_FALSE(machine.Exists("drive_c/NOXWL/LOCKED.EXE"));
  EXPECT_EQ(WriteDos("C:\\NOXWL\\FREE.EXE", ""), kErrorSuccess);
}

TEST_F(FileMedia, DriveTypesAndLabels) {
  machine.AddDrive('D');
  machine.AddDrive('E');
  machine.AddDrive('F');
  machine.AddDrive('G');
  machine.SetDriveType('D', "cdrom");
  machine.SetDriveType('E', "network");
  machine.SetDriveType('F', "ramdisk");
  machine.SetDriveType('G', "floppy");
  machine.WriteIni("[Drive A:]\nLabel=RESCUE DISK\n");
  struct Case {
    const char* root;
    unsigned type;
  };
  // Only a bare root counts: one without its backslash works, but a subdirectory, an unknown
  // letter or an empty string give kDriveNoRootDir; floppy reads as removable.
  const Case cases[] = {
      {"A:\\", kDriveRemovable}, {"a:", kDriveRemovable}, {"C:\\", kDriveFixed}, {"D:\\", kDriveCdRom},
      {"E:\\", kDriveRemote},    {"F:\\", kDriveRamDisk}, {"G:\\", kDriveRemovable},
      {"Q:\\", kDriveNoRootDir}, {"C:\\WINDOWS", kDriveNoRootDir}, {"", kDriveNoRootDir},
  };
  for (const Case& c : cases) EXPECT_EQ(files.DriveType(c.root), c.type) << c.root;
  // C: has no label and gets an empty one, while a letter with no drive fails.
  EXPECT_EQ(files.VolumeLabel('A').value, "RESCUE DISK");
  EXPECT_EQ(files.VolumeLabel('C').value, "");
  EXPECT_EQ(files.VolumeLabel('Q').error, kErrorPathNotFound);
}

TEST_F(FileMedia, ADriveThatSharesAnotherDrivesFilesHasNoMedium) {
  machine.AddDrive('D');
  machine.Write("drive_c/AUTOEXEC.BAT", "@ECHO OFF\r\n");
  for (const char* dir : {"drive_c/WINDOWS", "drive_d/SUB", "disks/c", "disks/d"}) {
    std::filesystem::create_directories(machine.Dir() / dir);
  }
  struct Case {
    const char* what;
    const char* a;  // where each link leads
    const char* c;
    const char* d;
    char refused;   // the drive without a medium, if any
    char sharesWith;
  };
  // In these cases C: is never the one refused; A: overlapping D: refuses D:, and when A: holds
  // both C: and D:, only A: is refused, so D: stays usable.
  const Case cases[] = {
      {"C:'s own folder as A:", "../drive_c", "../drive_c", "../drive_d", 'A', 'C'},
      {"a folder of C: as A:", "../drive_c/WINDOWS", "../drive_c", "../drive_d", 'A', 'C'},
      {"A: inside D:, the later letter", "../drive_d/SUB", "../drive_c", "../drive_d", 'D', 'A'},
      {"A: holding C:, and D: inside A:", "../disks", "../disks/c", "../disks/d", 'A', 'C'},
      {"every drive its own folder", "../drive_a", "../drive_c", "../drive_d", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [letter, target] : {std::pair{'a', c.a}, std::pair{'c', c.c}, std::pair{'d', c.d}}) {
      const std::filesystem::path link = machine.Dir() / "dosdevices" / (std::string(1, letter) + ":");
      // create_directory_symlink fails when the name exists, so the previous case's link goes
      // first; remove does nothing when there is none.
      std::filesystem::remove(link);
      std::filesystem::create_directory_symlink(target, link);
    }
    for (char drive : {'A', 'C', 'D'}) {
      const std::string root = std::string(1, drive) + ":\\";
      // Only the not-ready code matters here; any other result means the drive has a medium.
      const Win32Error listed = files.FindFirst(root + "*.*", kAttrAnyFile | kAttrDirectory).error;
      if (drive == c.refused) {
        EXPECT_EQ(listed, kErrorNotReady) << drive;
        EXPECT_EQ(files.Delete(root + "AUTOEXEC.BAT"), kErrorNotReady) << drive;
        // SharesFilesWith names the drive the refused one overlaps and is empty for every usable
        // drive; the host check after the loop shows no delete through an alias reached C:'s file.
        EXPECT_EQ(files.SharesFilesWith(drive), c.sharesWith) << drive;
      } else {
        EXPECT_NE(listed, kErrorNotReady) << drive;
        EXPECT_EQ(files.SharesFilesWith(drive), std::nullopt) << drive;
      }
    }
    EXPECT_EQ(machine.Read("drive_c/AUTOEXEC.BAT"), "@ECHO OFF\r\n");
  }
}

}  // namespace
}  // namespace nox
