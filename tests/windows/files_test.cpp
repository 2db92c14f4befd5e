// The file, directory-search, drive and INI services of the Win32 backend
// under Wine, through the platform's interfaces.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "platform/private_profile.h"
#include "platform/shell_execute.h"
#include "platform/text_file.h"
#include "platform/win32/win32_machine.h"
#include "support/wine_test_env.h"

namespace nox {
namespace {

using test::WorkDir;

class Files : public ::testing::Test {
 protected:
  Win32Machine machine;
  FileSystem& files = machine.Files();
};

// The file ends up as "0123ab6789": ten bytes are written, then the two bytes at offset 4 are
// overwritten. The size stays 10 because the overwrite lies inside the file. Reading from offset 2
// with a 16-byte buffer returns only the 8 bytes left, "23ab6789". A read at the end returns 0
// bytes, not an error.
TEST_F(Files, WrittenBytesTimeAndSizeReadBack) {
  const std::string path = WorkDir() + "\\DATA.BIN";
  Result<DosFile> created = files.Create(path);
  ASSERT_TRUE(created.ok()) << created.error;
  ASSERT_EQ(created.value.Write("0123456789", 10), kErrorSuccess);
  ASSERT_EQ(created.value.Seek(4), kErrorSuccess);
  ASSERT_EQ(created.value.Write("ab", 2), kErrorSuccess);
  // The seconds are scaled by 10^9 to make a FileTime. SetTime is applied to the still-open handle
  // before Close, and the reopened file must report the same value.
  const FileTime time = 946684800LL * 1000000000LL;  // 2000-01-01 00:00 UTC
  ASSERT_EQ(created.value.SetTime(time), kErrorSuccess);
  ASSERT_EQ(created.value.Close(), kErrorSuccess);

  Result<DosFile> opened = files.Open(path, OpenMode::Read);
  ASSERT_TRUE(opened.ok()) << opened.error;
  EXPECT_EQ(opened.value.Size().value, 10u);
  EXPECT_EQ(opened.value.Time().value, time);
  ASSERT_EQ(opened.value.Seek(2), kErrorSuccess);
  char buffer[16] = {};
  Result<std::size_t> read = opened.value.Read(buffer, sizeof buffer);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(std::string(buffer, read.value), "23ab6789");
  EXPECT_EQ(opened.value.Read(buffer, sizeof buffer).value, 0u) << "end of file";
}

// The error depends on which part of the path is missing. A missing last name gives
// file-not-found, and a missing directory on the way gives path-not-found, for Open and Create
// alike. Opening a directory as a file is refused as access denied.
TEST_F(Files, WhatIsNotThereIsNamedByItsError) {
  const std::string dir = WorkDir();
  EXPECT_EQ(files.Open(dir + "\\NONE.TXT", OpenMode::Read).error, kErrorFileNotFound);
  EXPECT_EQ(files.Open(dir + "\\NODIR\\NONE.TXT", OpenMode::Read).error, kErrorPathNotFound);
  EXPECT_EQ(files.Create(dir + "\\NODIR\\NEW.TXT").error, kErrorPathNotFound);
  EXPECT_EQ(files.GetAttributes(dir + "\\NONE.TXT").error, kErrorFileNotFound);
  EXPECT_EQ(files.Delete(dir + "\\NONE.TXT"), kErrorFileNotFound);
  EXPECT_EQ(files.Open(dir, OpenMode::Read).error, kErrorAccessDenied) << "a directory is no file";
  EXPECT_FALSE(files.FileExists(dir));
  EXPECT_TRUE(files.DirectoryExists(dir));
}

TEST_F(Files, AttributesAreTheDosBitsAndGuardReadOnlyFiles) {
  const std::string dir = WorkDir();
  ASSERT_EQ(WriteWholeFile(files, dir + "\\RO.TXT", "x"), kErrorSuccess);
  ASSERT_EQ(WriteWholeFile(files, dir + "\\OTHER.TXT", "y"), kErrorSuccess);
  // Windows' "no attributes" bit (0x80) is no DOS bit.
  EXPECT_EQ(files.GetAttributes(dir + "\\OTHER.TXT").value & ~kAttrArchive, kAttrNormal);
  // Read-only and hidden are set together here, so the block below sees both bits.
  ASSERT_EQ(files.SetAttributes(dir + "\\RO.TXT", kAttrReadOnly | kAttrHidden), kErrorSuccess);
  // Wine adds the archive bit of its own.
  EXPECT_EQ(files.GetAttributes(dir + "\\RO.TXT").value & ~kAttrArchive, kAttrReadOnly | kAttrHidden);

  // Read-only refuses write opens, Create (which would truncate), Delete, and Rename of the file
  // itself. Renaming another file onto it reports already-exists before any read-only check.
  // RenameReplacing onto it is refused, and the content stays "x".
  EXPECT_EQ(files.Open(dir + "\\RO.TXT", OpenMode::ReadWrite).error, kErrorAccessDenied);
  EXPECT_EQ(files.Create(dir + "\\RO.TXT").error, kErrorAccessDenied);
  EXPECT_TRUE(files.Open(dir + "\\RO.TXT", OpenMode::Read).ok());
  EXPECT_EQ(files.Delete(dir + "\\RO.TXT"), kErrorAccessDenied);
  EXPECT_EQ(files.Rename(dir + "\\RO.TXT", dir + "\\MOVED.TXT"), kErrorAccessDenied);
  EXPECT_EQ(files.Rename(dir + "\\OTHER.TXT", dir + "\\RO.TXT"), kErrorAlreadyExists);
  EXPECT_EQ(files.RenameReplacing(dir + "\\OTHER.TXT", dir + "\\RO.TXT"), kErrorAccessDenied);
  EXPECT_EQ(ReadWholeFile(files, dir + "\\RO.TXT").value, "x");

  // With read-only cleared but hidden kept, Create truncates the file in place and keeps the
  // hidden bit.
  ASSERT_EQ(files.SetAttributes(dir + "\\RO.TXT", kAttrHidden), kErrorSuccess);
  Result<DosFile> truncated = files.Create(dir + "\\RO.TXT");
  ASSERT_TRUE(truncated.ok()) << "a hidden file is replaced as on DOS: " << truncated.error;
  IgnoreError(truncated.value.Close());
  EXPECT_EQ(files.GetAttributes(dir + "\\RO.TXT").value & kAttrHidden, kAttrHidden) << "and stays hidden";

  // Once read-only is gone, RenameReplacing overwrites the target with "y" and the source name
  // disappears.
  ASSERT_EQ(files.RenameReplacing(dir + "\\OTHER.TXT", dir + "\\RO.TXT"), kErrorSuccess);
  EXPECT_EQ(ReadWholeFile(files, dir + "\\RO.TXT").value, "y");
  EXPECT_FALSE(files.FileExists(dir + "\\OTHER.TXT"));
  EXPECT_EQ(files.Delete(dir + "\\RO.TXT"), kErrorSuccess);
}

TEST_F(Files, EachDriveKeepsItsOwnCurrentDirectory) {
  const std::string dir = WorkDir() + "\\SUB";
  ASSERT_EQ(files.MakeDir(dir), kErrorSuccess);
  // A second MakeDir of the same path is an error, not a no-op. RemoveDir refuses a directory that
  // still holds F.TXT.
  EXPECT_EQ(files.MakeDir(dir), kErrorAlreadyExists);
  ASSERT_EQ(WriteWholeFile(files, dir + "\\F.TXT", "z"), kErrorSuccess);
  EXPECT_EQ(files.RemoveDir(dir), kErrorDirNotEmpty);

  // The starting directory is saved so the test can restore it at the end. The later check that
  // C's directory is still system32 holds only if WorkDir is on a drive other than C. Otherwise
  // ChangeDir(dir) would have moved C's current directory too.
  const std::string before = files.CurrentDir();
  ASSERT_EQ(files.ChangeDir("C:\\windows\\system32"), kErrorSuccess);
  ASSERT_EQ(files.ChangeDir(dir), kErrorSuccess);
  EXPECT_EQ(lstrcmpiA(files.CurrentDir().c_str(), dir.c_str()), 0) << files.CurrentDir();
  EXPECT_TRUE(files.FileExists("F.TXT")) << "names resolve in the current directory";
  EXPECT_EQ(lstrcmpiA(files.CurrentDirOf('C').c_str(), "C:\\windows\\system32"), 0) << files.CurrentDirOf('C');
  // A drive-relative name such as "C:drivers" resolves against C's remembered directory, not the
  // current drive's.
  EXPECT_EQ(lstrcmpiA(files.FullPath("C:drivers").value.c_str(), "C:\\windows\\system32\\drivers"), 0)
      << files.FullPath("C:drivers").value;
  // "C:" with no path switches to drive C and lands in the directory remembered for it.
  ASSERT_EQ(files.ChangeDir("C:"), kErrorSuccess);
  EXPECT_EQ(lstrcmpiA(files.CurrentDir().c_str(), "C:\\windows\\system32"), 0) << files.CurrentDir();
  ASSERT_EQ(files.ChangeDir(before), kErrorSuccess);

  ASSERT_EQ(files.Delete(dir + "\\F.TXT"), kErrorSuccess);
  EXPECT_EQ(files.RemoveDir(dir), kErrorSuccess);
  // ChangeDir to a removed directory reports file-not-found, not path-not-found.
  EXPECT_EQ(files.ChangeDir(dir), kErrorFileNotFound);
}

// Collects every name FindFirst and Next return until Next stops succeeding. Only FindFirst's
// error is passed out. On failure the set is empty. A set makes the order irrelevant. For each
// entry it also checks that CurrentIsDirectory agrees with the directory bit in the attributes.
std::set<std::string> Found(FileSystem& files, const std::string& pattern, std::uint32_t mask, Win32Error& error) {
  std::set<std::string> names;
  Result<DirSearch> search = files.FindFirst(pattern, mask);
  error = search.error;
  if (!search.ok()) return names;
  do {
    names.insert(search.value.CurrentName());
    EXPECT_EQ(search.value.CurrentIsDirectory(), (search.value.Current().attributes & kAttrDirectory) != 0);
  } while (search.value.Next() == kErrorSuccess);
  return names;
}

// Each mask adds its kind of entry to the plain files. kAttrNormal alone shows only PLAIN.TXT.
// Hidden and system masks each add their one file. The directory mask adds ".", ".." and FOLDER.
// kAttrAnyFile shows everything, and the pattern then filters the names.
TEST_F(Files, FindMasksLetThroughOnlyTheirKindsOfEntry) {
  const std::string dir = WorkDir();
  for (const char* name : {"PLAIN.TXT", "HIDDEN.TXT", "SYSTEM.SYS"}) {
    ASSERT_EQ(WriteWholeFile(files, dir + "\\" + name, "1"), kErrorSuccess);
  }
  ASSERT_EQ(files.SetAttributes(dir + "\\HIDDEN.TXT", kAttrHidden), kErrorSuccess);
  ASSERT_EQ(files.SetAttributes(dir + "\\SYSTEM.SYS", kAttrSystem), kErrorSuccess);
  ASSERT_EQ(files.MakeDir(dir + "\\FOLDER"), kErrorSuccess);

  const struct {
    const char* pattern;
    std::uint32_t mask;
    std::set<std::string> names;
  } cases[] = {
      {"*.*", kAttrNormal, {"PLAIN.TXT"}},
      {"*.*", kAttrHidden, {"PLAIN.TXT", "HIDDEN.TXT"}},
      {"*.*", kAttrSystem, {"PLAIN.TXT", "SYSTEM.SYS"}},
      {"*.*", kAttrDirectory, {".", "..", "PLAIN.TXT", "FOLDER"}},
      {"*.*", kAttrAnyFile, {".", "..", "PLAIN.TXT", "HIDDEN.TXT", "SYSTEM.SYS", "FOLDER"}},
      {"*.TXT", kAttrAnyFile, {"PLAIN.TXT", "HIDDEN.TXT"}},
      {"S*.*", kAttrAnyFile, {"SYSTEM.SYS"}},
  };
  for (const auto& c : cases) {
    Win32Error error = kErrorSuccess;
    EXPECT_EQ(Found(files, dir + "\\" + c.pattern, c.mask, error), c.names) << c.pattern << " mask " << c.mask;
    EXPECT_EQ(error, kErrorSuccess);
  }
  Win32Error error = kErrorSuccess;
  // HIDDEN.TXT exists, yet the normal mask filters it out, and the search reports file-not-found
  // as if nothing were there.
  EXPECT_TRUE(Found(files, dir + "\\HIDDEN.TXT", kAttrNormal, error).empty());
  EXPECT_EQ(error, kErrorFileNotFound) << "entries there are, but none the mask lets through";
  Found(files, dir + "\\*.XYZ", kAttrAnyFile, error);
  EXPECT_EQ(error, kErrorFileNotFound);
  // A pattern under a missing directory gives path-not-found, not file-not-found.
  Found(files, dir + "\\NODIR\\*.*", kAttrAnyFile, error);
  EXPECT_EQ(error, kErrorPathNotFound);
  // The volume label alone lists no files, whatever the label.
  const std::set<std::string> labels = Found(files, "C:\\*.*", kAttrVolumeLabel, error);
  // A label-only search yields at most one entry. If there is one, it must equal the label
  // VolumeLabel reports for C.
  EXPECT_LE(labels.size(), 1u);
  if (!labels.empty()) {
    EXPECT_EQ(*labels.begin(), files.VolumeLabel('C').value);
  }
}

TEST_F(Files, DriveTypesFreeSpaceAndTheSystemsOwnShortNames) {
  EXPECT_EQ(files.DriveType("C:\\"), kDriveFixed);
  // Drive Q is expected to be unmapped: it has no root directory and FreeSpace fails.
  EXPECT_EQ(files.DriveType("Q:\\"), kDriveNoRootDir);
  Result<std::uint64_t> space = files.FreeSpace('C');
  ASSERT_TRUE(space.ok()) << space.error;
  EXPECT_GT(space.value, 0u);
  EXPECT_FALSE(files.FreeSpace('Q').ok());
  EXPECT_FALSE(files.SharesFilesWith('C'));

  // Wine makes its own short names (not PROGRA~1): check the form, and that
  // the short path leads to the same directory.
  Result<std::string> shortPath = files.ShortPath("C:\\Program Files");
  ASSERT_TRUE(shortPath.ok()) << shortPath.error;
  // substr(3) drops the leading "C:\", leaving the one short component. That component must fit 8
  // characters and contain '~'.
  const std::string name = shortPath.value.substr(3);
  EXPECT_LE(name.size(), 8u) << shortPath.value;
  EXPECT_NE(name.find('~'), std::string::npos) << shortPath.value;
  char longPath[MAX_PATH] = "";
  // GetLongPathNameA returns 0 on failure. Mapping the short path back must give the original
  // name, compared case-insensitively.
  ASSERT_GT(GetLongPathNameA(shortPath.value.c_str(), longPath, sizeof longPath), 0u);
  EXPECT_EQ(lstrcmpiA(longPath, "C:\\Program Files"), 0) << longPath;
  // "C:\WINDOWS" is 10 characters, so an unchanged 8.3 name keeps its length.
  EXPECT_EQ(files.ShortPath("C:\\WINDOWS").value.size(), 10u) << "an 8.3 name stays as it is";
  EXPECT_EQ(files.ShortPath("C:\\No Such Dir").error, kErrorFileNotFound);

  // On Windows a DOS path is its own host path.
  const std::string caf = WorkDir() + "\\Caf\xE9.txt";
  // The \xE9 byte becomes the wide character é in the host path. The last 8 wide characters must
  // read "Café.txt", and DosPathOf must give back the exact original bytes.
  Result<std::filesystem::path> host = files.HostPath(caf);
  ASSERT_TRUE(host.ok());
  EXPECT_EQ(host.value.wstring().substr(host.value.wstring().size() - 8), L"Caf\u00e9.txt");
  EXPECT_EQ(files.DosPathOf(host.value).value, caf);
}

TEST_F(Files, ProfileEntriesAreAddedAndReplacedInTheirSection) {
  const std::string ini = WorkDir() + "\\IOS.INI";
  // The starting file has two sections with CRLF line ends, so the writes below can be checked for
  // position.
  ASSERT_EQ(WriteWholeFile(files, ini, "[SafeList]\r\nOLD.VXD=1\r\n[Other]\r\nA=B\r\n"), kErrorSuccess);
  ASSERT_EQ(WritePrivateProfileString(files, "SafeList", "VADAZED.VXD", "NOXWALL", ini), kErrorSuccess);
  ASSERT_EQ(WritePrivateProfileString(files, "SafeList", "OLD.VXD", "2", ini), kErrorSuccess);
  ASSERT_EQ(WritePrivateProfileString(files, "New", "K", "V", ini), kErrorSuccess);
  // A new key goes at the end of its own section, before [Other]. An existing key is replaced
  // where it stands. A new section is appended at the end of the file.
  EXPECT_EQ(ReadTextLines(files, ini).value, (std::vector<std::string>{"[SafeList]", "OLD.VXD=2", "VADAZED.VXD=NOXWALL",
                                                                       "[Other]", "A=B", "[New]", "K=V"}));
  // The "$" name is the work file beside the INI. A finished write must not leave it behind.
  EXPECT_FALSE(files.FileExists(ini + "$")) << "no work file is left";

  const std::string made = WorkDir() + "\\NEW.INI";
  // When the file does not exist, a write creates it holding just the section and the key.
  ASSERT_EQ(WritePrivateProfileString(files, "S", "K", "V", made), kErrorSuccess);
  EXPECT_EQ(ReadTextLines(files, made).value, (std::vector<std::string>{"[S]", "K=V"}));

  // On a read-only file the write must fail, leave the content as it was and remove its work file.
  // Attributes are then reset so the file is writable again.
  ASSERT_EQ(files.SetAttributes(made, kAttrReadOnly), kErrorSuccess);
  EXPECT_NE(WritePrivateProfileString(files, "S", "K", "W", made), kErrorSuccess);
  EXPECT_EQ(ReadTextLines(files, made).value, (std::vector<std::string>{"[S]", "K=V"}));
  EXPECT_FALSE(files.FileExists(made + "$"));
  IgnoreError(files.SetAttributes(made, kAttrNormal));
}

// A writer stopped at each step of the change leaves the whole old or the
// whole new file, and what it leaves is settled by the next start.
TEST_F(Files, ProfileWriteStoppedAtEachStepLosesNothing) {
  // Each case names a crash point the child stops at through NOX_CRASH_AT. existed says whether
  // the INI was there before the write.
  const struct {
    const char* point;
    bool existed;
  } cases[] = {{"profile-created", false}, {"profile-written", false}, {"profile-written", true}};
  const std::string child = test::BinDir() + "\\nox_test_child.exe";
  for (const auto& c : cases) {
    // Names differ per case, so one case's leftovers cannot affect another.
    const std::string ini = WorkDir() + "\\" + c.point + (c.existed ? "-OLD.INI" : "-NEW.INI");
    const std::string old = "[S]\r\nK=old\r\n";
    if (c.existed) {
      ASSERT_EQ(WriteWholeFile(files, ini, old), kErrorSuccess);
    }
    // The variable is set only around the start, so the child inherits it. It is cleared before
    // this process's own profile writes below, which must run to completion.
    SetEnvironmentVariableA("NOX_CRASH_AT", c.point);
    Win32Machine runner;
    Result<Process> started = ShellExecuteOpen(runner, child, "profile \"" + ini + "\" S K new", ShowMode::Hide);
    SetEnvironmentVariableA("NOX_CRASH_AT", nullptr);
    ASSERT_TRUE(started.ok()) << started.error;
    // The child must end with code 137 at the crash point, not with the result of the write.
    EXPECT_EQ(started.value.Wait(), 137u) << c.point << ": stopped there";

    const std::string left = ReadWholeFile(files, ini).value;
    // Either way the file holds only what was there before. When there was no file, the expected
    // read is empty.
    EXPECT_EQ(left, c.existed ? old : "") << c.point << ": the file as it was before the change";
    // RecoverPrivateProfile settles the leftovers first. Only then is a normal write expected to
    // succeed and to leave no work file.
    RecoverPrivateProfile(files, ini);
    EXPECT_FALSE(files.FileExists(ini + "$")) << c.point;
    ASSERT_EQ(WritePrivateProfileString(files, "S", "K", "new", ini), kErrorSuccess);
    EXPECT_EQ(ReadTextLines(files, ini).value, (std::vector<std::string>{"[S]", "K=new"})) << c.point;
  }
}

}  // namespace
}  // namespace nox
