/*
 * Tests DOS file operations on drive C: against host files: attributes kept in the user.DOSATTRIB
 * extended attribute, read-only shown by the host write bits, the Win32 error each refused
 * operation returns, directories and renames, RenameReplacing, and faults from the Faults
 * settings. The fixture writes a small tree under drive_c before each test. Each test calls files,
 * reads results back through files, and checks the host side through machine or the extended
 * attribute directly. Refusal tests also confirm that the files involved remain as they were.
 */
#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/machine_files.h"

namespace nox {
namespace {
namespace fs = std::filesystem;

class FileOperations : public ::testing::Test, public test::MachineFiles {
 protected:
  // NOXWL with a file and a nonempty SUB, a root file and an empty directory give each test full
  // and empty directories and plain files.
  void SetUp() override {
    machine.Write("drive_c/NOXWL/TUVAR.EXE", "exe");
    machine.Write("drive_c/NOXWL/SUB/INNER.TXT", "in");
    machine.Write("drive_c/OTHER.TXT", "other");
    fs::create_directory(machine.DriveDir('C') / "EMPTY");
  }

  // Returns the raw text of user.DOSATTRIB for a path under the machine folder, or an empty string
  // when getxattr fails, as it does when nothing was stored or the value exceeds 32 bytes.
  std::string StoredAttrib(const char* relative) {
    char buffer[32] = {};
    ssize_t n = getxattr((machine.Dir() / relative).c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
    return n < 0 ? "" : std::string(buffer, static_cast<std::size_t>(n));
  }
};

TEST_F(FileOperations, AttributesLiveInTheExtendedAttribute) {
  // Before anything is set, a file reads as archived and a directory, the drive root included, as
  // a plain directory.
  EXPECT_EQ(files.GetAttributes("C:\\NOXWL\\TUVAR.EXE").value, kAttrArchive);
  EXPECT_EQ(files.GetAttributes("C:\\NOXWL").value, kAttrDirectory);
  EXPECT_EQ(files.GetAttributes("C:\\").value, kAttrDirectory);

  ASSERT_EQ(files.SetAttributes("C:\\NOXWL\\TUVAR.EXE", kAttrHidden | kAttrArchive), kErrorSuccess);
  // The attribute is stored as hexadecimal text of the bits set.
  EXPECT_EQ(StoredAttrib("drive_c/NOXWL/TUVAR.EXE"), "0x22");
  EXPECT_EQ(files.GetAttributes("c:\\noxwl\\tuvar.exe").value, kAttrHidden | kAttrArchive);
  ASSERT_EQ(files.SetAttributes("C:\\NOXWL", kAttrSystem), kErrorSuccess);
  EXPECT_EQ(StoredAttrib("drive_c/NOXWL"), "0x14");
  // GetAttributes reports kAttrDirectory along with the bits set on a directory.
  EXPECT_EQ(files.GetAttributes("C:\\NOXWL").value, kAttrSystem | kAttrDirectory);
  ASSERT_EQ(files.SetAttributes("C:\\NOXWL\\TUVAR.EXE", kAttrNormal), kErrorSuccess);
  // kAttrNormal clears everything, archive included.
  EXPECT_EQ(files.GetAttributes("C:\\NOXWL\\TUVAR.EXE").value, kAttrNormal);

  // A new file over an old one is an ordinary archived file again.
  ASSERT_EQ(files.SetAttributes("C:\\OTHER.TXT", kAttrHidden | kAttrSystem), kErrorSuccess);
  ASSERT_EQ(WriteDos("C:\\OTHER.TXT", "new"), kErrorSuccess);
  EXPECT_EQ(files.GetAttributes("C:\\OTHER.TXT").value, kAttrArchive);
}

TEST_F(FileOperations, ReadOnlyIsEnforcedAndShownByTheHostMode) {
  const fs::path host = machine.DriveDir('C') / "NOXWL/TUVAR.EXE";
  ASSERT_EQ(files.SetAttributes("C:\\NOXWL\\TUVAR.EXE", kAttrReadOnly | kAttrArchive), kErrorSuccess);
  // Marking read-only clears every write bit of the host mode, not only the owner's.
  EXPECT_EQ(fs::status(host).permissions() & fs::perms::all & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
            fs::perms::none);
  // Every way of changing the file is refused with kErrorAccessDenied, while reading still works.
  EXPECT_EQ(files.Open("C:\\NOXWL\\TUVAR.EXE", OpenMode::Write).error, kErrorAccessDenied);
  EXPECT_EQ(files.Open("C:\\NOXWL\\TUVAR.EXE", OpenMode::ReadWrite).error, kErrorAccessDenied);
  EXPECT_EQ(files.Create("C:\\NOXWL\\TUVAR.EXE").error, kErrorAccessDenied);
  EXPECT_EQ(files.Delete("C:\\NOXWL\\TUVAR.EXE"), kErrorAccessDenied);
  EXPECT_EQ(files.Rename("C:\\NOXWL\\TUVAR.EXE", "C:\\NOXWL\\T.EXE"), kErrorAccessDenied);
  EXPECT_EQ(ReadDos("C:\\NOXWL\\TUVAR.EXE").value, "exe");

  ASSERT_EQ(files.SetAttributes("C:\\NOXWL\\TUVAR.EXE", kAttrArchive), kErrorSuccess);
  // Dropping read-only restores at least the owner's write bit, after which the delete succeeds.
  EXPECT_NE(fs::status(host).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(files.Delete("C:\\NOXWL\\TUVAR.EXE"), kErrorSuccess);

  // A host file without write permission reads as read-only, as Wine reads it.
  fs::permissions(machine.DriveDir('C') / "OTHER.TXT", fs::perms::owner_read | fs::perms::group_read);
  // Archive is still reported, so only the read-only bit comes from the mode.
  EXPECT_EQ(files.GetAttributes("C:\\OTHER.TXT").value, kAttrReadOnly | kAttrArchive);
  EXPECT_EQ(files.Delete("C:\\OTHER.TXT"), kErrorAccessDenied);
}

TEST_F(FileOperations, FailuresCarryTheirWindowsCodes) {
  machine.AddDrive('D');
  machine.Write("drive_d/D.TXT", "d");
  // A FIFO on the host, which the last case expects open to refuse with kErrorAccessDenied.
  ASSERT_EQ(mkfifo((machine.DriveDir('C') / "PIPE").c_str(), 0666), 0);
  struct Case {
    const char* what;
    Win32Error got;
    Win32Error expected;
  };
  // Calls run in list order during initialisation and each fails, so the tree stays as SetUp left
  // it. A missing last name gives kErrorFileNotFound, a missing directory on the way
  // kErrorPathNotFound; making a directory over any existing name, matched in any case, gives
  // kErrorAlreadyExists.
  const Case cases[] = {
      {"delete a directory", files.Delete("C:\\NOXWL"), kErrorAccessDenied},
      {"delete a missing file", files.Delete("C:\\NOXWL\\NONE"), kErrorFileNotFound},
      {"delete in a missing directory", files.Delete("C:\\NONE\\X"), kErrorPathNotFound},
      {"remove a full directory", files.RemoveDir("C:\\NOXWL"), kErrorDirNotEmpty},
      {"remove a file as directory", files.RemoveDir("C:\\OTHER.TXT"), kErrorDirectory},
      {"remove a missing directory", files.RemoveDir("C:\\NONE"), kErrorFileNotFound},
      {"remove a root", files.RemoveDir("C:\\"), kErrorAccessDenied},
      {"make an existing directory", files.MakeDir("c:\\noxwl"), kErrorAlreadyExists},
      {"make over a file", files.MakeDir("C:\\OTHER.TXT"), kErrorAlreadyExists},
      {"make in a missing directory", files.MakeDir("C:\\NONE\\X"), kErrorPathNotFound},
      {"rename onto an existing name", files.Rename("C:\\OTHER.TXT", "C:\\noxwl\\tuvar.exe"), kErrorAlreadyExists},
      {"rename a missing file", files.Rename("C:\\NONE", "C:\\X"), kErrorFileNotFound},
      {"rename into a missing directory", files.Rename("C:\\OTHER.TXT", "C:\\NONE\\X"), kErrorPathNotFound},
      {"rename to another drive", files.Rename("C:\\OTHER.TXT", "D:\\OTHER.TXT"), kErrorNotSameDevice},
      {"rename a directory into itself", files.Rename("C:\\NOXWL", "C:\\NOXWL\\SUB\\X"), kErrorAccessDenied},
      {"create over a directory", files.Create("C:\\NOXWL").error, kErrorAccessDenied},
      {"open a directory", files.Open("C:\\NOXWL", OpenMode::Read).error, kErrorAccessDenied},
      {"create with a wildcard", files.Create("C:\\A?.TXT").error, kErrorInvalidName},
      {"open a pipe", files.Open("C:\\PIPE", OpenMode::Read).error, kErrorAccessDenied},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // The failed renames left both source files in place.
  EXPECT_TRUE(machine.Exists("drive_c/OTHER.TXT"));
  EXPECT_TRUE(machine.Exists("drive_c/NOXWL/TUVAR.EXE"));
}

TEST_F(FileOperations, DirectoriesAndRenames) {
  // MakeDir keeps the case given, and later look-ups match it in any case.
  ASSERT_EQ(files.MakeDir("C:\\NOXWL\\New Dir"), kErrorSuccess);
  EXPECT_TRUE(files.DirectoryExists("C:\\NOXWL\\NEW DIR"));
  // Rename moves a file into another directory, and also moves a whole directory to a new name at
  // the root.
  ASSERT_EQ(files.Rename("C:\\OTHER.TXT", "C:\\NOXWL\\NEW DIR\\MOVED.TXT"), kErrorSuccess);
  EXPECT_EQ(machine.Read("drive_c/NOXWL/New Dir/MOVED.TXT"), "other");
  ASSERT_EQ(files.Rename("C:\\NOXWL\\NEW DIR", "C:\\RENAMED"), kErrorSuccess);
  EXPECT_TRUE(files.FileExists("C:\\RENAMED\\MOVED.TXT"));
  EXPECT_EQ(files.RemoveDir("C:\\EMPTY"), kErrorSuccess);
  EXPECT_FALSE(machine.Exists("drive_c/EMPTY"));

  // The current directory cannot go away.
  ASSERT_EQ(files.ChangeDir("C:\\NOXWL\\SUB"), kErrorSuccess);
  // The relative name resolves against C:'s current directory, SUB.
  ASSERT_EQ(files.Delete("INNER.TXT"), kErrorSuccess);
  // SUB is empty by now, so the refusal comes only from its being current; renaming NOXWL, which
  // contains it, is refused as well.
  EXPECT_EQ(files.RemoveDir("C:\\NOXWL\\SUB"), kErrorCurrentDirectory);
  EXPECT_EQ(files.Rename("C:\\NOXWL", "C:\\GONE"), kErrorAccessDenied);
  ASSERT_EQ(files.ChangeDir(".."), kErrorSuccess);
  // Once the current directory moves up, SUB can go, named relative to NOXWL.
  EXPECT_EQ(files.RemoveDir("SUB"), kErrorSuccess);
}

TEST_F(FileOperations, RenameReplacingPutsTheNewFileInPlaceOfTheOld) {
  machine.Write("drive_c/autoexec.bat", "old");
  machine.Write("drive_c/WORK.TMP", "new");
  ASSERT_EQ(files.SetAttributes("C:\\WORK.TMP", kAttrHidden), kErrorSuccess);
  ASSERT_EQ(files.RenameReplacing("C:\\WORK.TMP", "C:\\AUTOEXEC.BAT"), kErrorSuccess);
  // The one file keeps its name as stored, and gets the new one's content
  // and attributes.
  EXPECT_EQ(machine.Read("drive_c/autoexec.bat"), "new");
  // AUTOEXEC.BAT matched the lower-case host name, so no second file appeared and the source is
  // gone.
  EXPECT_FALSE(machine.Exists("drive_c/AUTOEXEC.BAT"));
  EXPECT_FALSE(machine.Exists("drive_c/WORK.TMP"));
  EXPECT_EQ(files.GetAttributes("C:\\AUTOEXEC.BAT").value, kAttrHidden);
  // A name that is free is simply taken.
  ASSERT_EQ(files.RenameReplacing("C:\\AUTOEXEC.BAT", "C:\\NOXWL\\Moved.bat"), kErrorSuccess);
  EXPECT_EQ(machine.Read("drive_c/NOXWL/Moved.bat"), "new");
}

// Each refusal leaves both files as they were.
TEST_F(FileOperations, RenameReplacingRefusesAsDosDoes) {
  // Each case carries a preparation step rather than a result, because the call must run on the
  // machine built for that case.
  struct Case {
    const char* what;
    std::function<void(test::MachineFiles&)> prepare;
    const char* from;
    const char* to;
    Win32Error expected;
  };
  // Returns a step that marks one path read-only; ASSERT_EQ inside it ends only the step, not the
  // test.
  auto readOnly = [](const char* path) {
    return [=](test::MachineFiles& m) { ASSERT_EQ(m.files.SetAttributes(path, kAttrReadOnly), kErrorSuccess); };
  };
  // Returns a step that adds one entry to the Faults section of that case's settings.
  auto fault = [](const char* path, const char* what) {
    return [=](test::MachineFiles& m) { m.ini.Set("Faults", path, what); };
  };
  auto nothing = [](test::MachineFiles&) {};
  const Case cases[] = {
      {"read-only file replaced", readOnly("C:\\OTHER.TXT"), "C:\\NOXWL\\TUVAR.EXE", "C:\\OTHER.TXT",
       kErrorAccessDenied},
      {"read-only file moved", readOnly("C:\\NOXWL\\TUVAR.EXE"), "C:\\NOXWL\\TUVAR.EXE", "C:\\OTHER.TXT",
       kErrorAccessDenied},
      {"directory replaced", nothing, "C:\\OTHER.TXT", "C:\\NOXWL", kErrorAccessDenied},
      {"directory moved", nothing, "C:\\EMPTY", "C:\\OTHER.TXT", kErrorAccessDenied},
      {"missing file moved", nothing, "C:\\NONE", "C:\\OTHER.TXT", kErrorFileNotFound},
      {"into a missing directory", nothing, "C:\\OTHER.TXT", "C:\\NONE\\X", kErrorPathNotFound},
      {"to another drive", nothing, "C:\\OTHER.TXT", "D:\\D.TXT", kErrorNotSameDevice},
      {"write-protected drive", [](test::MachineFiles& m) { m.ini.Set("Drive C:", "WriteProtected", "1"); },
       "C:\\NOXWL\\TUVAR.EXE", "C:\\OTHER.TXT", kErrorWriteProtect},
      {"moved file's rename fails", fault("C:\\NOXWL\\TUVAR.EXE", "rename-fails 32"), "C:\\NOXWL\\TUVAR.EXE",
       "C:\\OTHER.TXT", 32},
      {"replaced file's delete fails", fault("C:\\OTHER.TXT", "delete-fails"), "C:\\NOXWL\\TUVAR.EXE",
       "C:\\OTHER.TXT", kErrorAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh MachineFiles per case keeps one case's read-only marks, faults or write protection
    // from reaching the next; the fixture's own machine is not used.
    test::MachineFiles m;
    m.machine.AddDrive('D');
    // Besides SetUp's files, D: with D.TXT serves the cross-drive case, and EMPTY the
    // directory-moved case.
    m.machine.Write("drive_d/D.TXT", "d");
    m.machine.Write("drive_c/NOXWL/TUVAR.EXE", "exe");
    m.machine.Write("drive_c/OTHER.TXT", "other");
    fs::create_directory(m.machine.DriveDir('C') / "EMPTY");
    // Preparation runs after the files exist, since marking read-only needs them.
    c.prepare(m);
    // A rename fault's number comes back unchanged; a delete fault on the file being replaced
    // fails the whole call with kErrorAccessDenied.
    EXPECT_EQ(m.files.RenameReplacing(c.from, c.to), c.expected);
    // Whatever the refusal, all three files keep their contents.
    EXPECT_EQ(m.machine.Read("drive_c/NOXWL/TUVAR.EXE"), "exe");
    EXPECT_EQ(m.machine.Read("drive_c/OTHER.TXT"), "other");
    EXPECT_EQ(m.machine.Read("drive_d/D.TXT"), "d");
  }
}

}  // namespace
}  // namespace nox

namespace nox {
namespace {

// A fault entry names one kind of operation and may carry an error number: without one the call
// fails with kErrorAccessDenied, with 32 the rename returns 32; the lower-case key matches in any
// case.
TEST_F(FileOperations, FaultsMakeChosenOperationsFail) {
  ini.Set("Faults", "c:\\noxwl\\tuvar.exe", "delete-fails");
  ini.Set("Faults", "C:\\OTHER.TXT", "rename-fails 32");
  ini.Set("Faults", "C:\\NOXWL\\SUB\\INNER.TXT", "attributes-fails");
  EXPECT_EQ(files.Delete("C:\\NOXWL\\TUVAR.EXE"), kErrorAccessDenied);
  EXPECT_EQ(files.Rename("C:\\OTHER.TXT", "C:\\MOVED.TXT"), 32u);
  EXPECT_EQ(files.SetAttributes("C:\\NOXWL\\SUB\\INNER.TXT", kAttrHidden), kErrorAccessDenied);
  EXPECT_TRUE(files.FileExists("C:\\NOXWL\\TUVAR.EXE"));
  EXPECT_TRUE(files.FileExists("C:\\OTHER.TXT"));
  // The failed SetAttributes left the file archived.
  EXPECT_EQ(files.GetAttributes("C:\\NOXWL\\SUB\\INNER.TXT").value, kAttrArchive);
  // Each fault touches its own operation only.
  EXPECT_EQ(files.Rename("C:\\NOXWL\\TUVAR.EXE", "C:\\NOXWL\\TUVAR.OLD"), kErrorSuccess);
  EXPECT_EQ(files.SetAttributes("C:\\OTHER.TXT", kAttrHidden), kErrorSuccess);
  EXPECT_EQ(files.Delete("C:\\NOXWL\\SUB\\INNER.TXT"), kErrorSuccess);
}

}  // namespace
}  // namespace nox
