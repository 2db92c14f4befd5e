// The Win32 file, directory-search, drive and INI services under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "platform/win32/dir_search.h"
#include "platform/win32/drives.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/file_operations.h"
#include "platform/win32/private_profile.h"
#include "support/wine_test_env.h"

namespace nox::win32 {
namespace {

using test::WorkDir;

TEST(Files, WrittenBytesTimeAndSizeReadBack) {
  const std::string path = WorkDir() + "\\DATA.BIN";
  Result<File> created = File::Create(path);
  ASSERT_TRUE(created.ok()) << created.error;
  ASSERT_EQ(created.value.Write("0123456789", 10), kErrorSuccess);
  ASSERT_EQ(created.value.Seek(4), kErrorSuccess);
  ASSERT_EQ(created.value.Write("ab", 2), kErrorSuccess);
  const FileTime time = 946684800LL * 1000000000LL;  // 2000-01-01 00:00 UTC
  ASSERT_EQ(created.value.SetTime(time), kErrorSuccess);
  ASSERT_EQ(created.value.Close(), kErrorSuccess);

  Result<File> opened = File::Open(path, FileAccess::Read);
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

TEST(Files, OpeningWhatIsNotThereNamesWhatIsMissing) {
  EXPECT_EQ(File::Open(WorkDir() + "\\NONE.TXT", FileAccess::Read).error, kErrorFileNotFound);
  EXPECT_EQ(File::Open(WorkDir() + "\\NODIR\\NONE.TXT", FileAccess::Read).error, kErrorPathNotFound);
  EXPECT_EQ(GetAttributes(WorkDir() + "\\NONE.TXT").error, kErrorFileNotFound);
}

TEST(Files, AttributesGuardReadOnlyFilesAndRenameKeepsThem) {
  const std::string dir = WorkDir();
  ASSERT_TRUE(test::WriteWholeFile(dir + "\\RO.TXT", "x"));
  constexpr std::uint32_t kDosBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_EQ(SetAttributes(dir + "\\RO.TXT", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), kErrorSuccess);
  // Wine adds the archive bit of its own.
  EXPECT_EQ(GetAttributes(dir + "\\RO.TXT").value & kDosBits,
            static_cast<std::uint32_t>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  // (Opening it for writing is refused by Windows, but not by Wine for a
  // user who may write any host file, as the tests' root user may.)
  EXPECT_EQ(DeleteFile(dir + "\\RO.TXT"), kErrorAccessDenied);

  ASSERT_TRUE(test::WriteWholeFile(dir + "\\OTHER.TXT", "y"));
  EXPECT_EQ(Rename(dir + "\\OTHER.TXT", dir + "\\RO.TXT"), kErrorAlreadyExists);
  ASSERT_EQ(Rename(dir + "\\RO.TXT", dir + "\\MOVED.TXT"), kErrorSuccess);
  EXPECT_EQ(GetAttributes(dir + "\\MOVED.TXT").value & FILE_ATTRIBUTE_READONLY,
            static_cast<std::uint32_t>(FILE_ATTRIBUTE_READONLY));
  ASSERT_EQ(SetAttributes(dir + "\\MOVED.TXT", FILE_ATTRIBUTE_NORMAL), kErrorSuccess);
  EXPECT_EQ(DeleteFile(dir + "\\MOVED.TXT"), kErrorSuccess);
  EXPECT_FALSE(test::FileExists(dir + "\\MOVED.TXT"));
}

TEST(Files, DirectoriesAreMadeEnteredAndRemovedOnlyWhenEmpty) {
  const std::string dir = WorkDir() + "\\SUB";
  ASSERT_EQ(MakeDir(dir), kErrorSuccess);
  EXPECT_EQ(MakeDir(dir), kErrorAlreadyExists);
  ASSERT_TRUE(test::WriteWholeFile(dir + "\\F.TXT", "z"));
  EXPECT_EQ(RemoveDir(dir), kErrorDirNotEmpty);

  const std::string before = CurrentDir();
  ASSERT_EQ(ChangeDir(dir), kErrorSuccess);
  EXPECT_EQ(lstrcmpiA(CurrentDir().c_str(), dir.c_str()), 0) << CurrentDir();
  EXPECT_TRUE(test::FileExists("F.TXT")) << "relative names resolve in the new current directory";
  ASSERT_EQ(ChangeDir(before), kErrorSuccess);

  ASSERT_EQ(DeleteFile(dir + "\\F.TXT"), kErrorSuccess);
  EXPECT_EQ(RemoveDir(dir), kErrorSuccess);
  EXPECT_EQ(ChangeDir(dir), kErrorFileNotFound);
}

std::set<std::string> Found(const std::string& pattern, std::uint32_t mask, Win32Error& error) {
  std::set<std::string> names;
  Result<DirSearch> search = DirSearch::First(pattern, mask);
  error = search.error;
  if (!search.ok()) return names;
  do {
    const std::string& name = search.value.Current().name;
    if (name != "." && name != "..") names.insert(name);
  } while (search.value.Next() == kErrorSuccess);
  return names;
}

TEST(DirSearch, MasksLetThroughOnlyTheirKindsOfEntry) {
  const std::string dir = WorkDir();
  ASSERT_TRUE(test::WriteWholeFile(dir + "\\PLAIN.TXT", "1"));
  ASSERT_TRUE(test::WriteWholeFile(dir + "\\HIDDEN.TXT", "2"));
  ASSERT_TRUE(test::WriteWholeFile(dir + "\\SYSTEM.SYS", "3"));
  ASSERT_EQ(SetAttributes(dir + "\\HIDDEN.TXT", FILE_ATTRIBUTE_HIDDEN), kErrorSuccess);
  ASSERT_EQ(SetAttributes(dir + "\\SYSTEM.SYS", FILE_ATTRIBUTE_SYSTEM), kErrorSuccess);
  ASSERT_EQ(MakeDir(dir + "\\FOLDER"), kErrorSuccess);

  const struct {
    const char* pattern;
    std::uint32_t mask;
    std::set<std::string> names;
  } cases[] = {
      {"*.*", 0, {"PLAIN.TXT"}},
      {"*.*", FILE_ATTRIBUTE_HIDDEN, {"PLAIN.TXT", "HIDDEN.TXT"}},
      {"*.*", FILE_ATTRIBUTE_SYSTEM, {"PLAIN.TXT", "SYSTEM.SYS"}},
      {"*.*", FILE_ATTRIBUTE_DIRECTORY, {"PLAIN.TXT", "FOLDER"}},
      {"*.*", 0x3F, {"PLAIN.TXT", "HIDDEN.TXT", "SYSTEM.SYS", "FOLDER"}},
      {"*.TXT", 0x3F, {"PLAIN.TXT", "HIDDEN.TXT"}},
      {"S*.*", 0x3F, {"SYSTEM.SYS"}},
  };
  for (const auto& c : cases) {
    Win32Error error = kErrorSuccess;
    EXPECT_EQ(Found(dir + "\\" + c.pattern, c.mask, error), c.names) << c.pattern << " mask " << c.mask;
    EXPECT_EQ(error, kErrorSuccess);
  }
  Win32Error error = kErrorSuccess;
  EXPECT_TRUE(Found(dir + "\\HIDDEN.TXT", 0, error).empty());
  EXPECT_EQ(error, kErrorFileNotFound) << "entries there are, but none the mask lets through";
  Found(dir + "\\*.XYZ", 0x3F, error);
  EXPECT_EQ(error, kErrorFileNotFound);
  Found(dir + "\\NODIR\\*.*", 0x3F, error);
  EXPECT_EQ(error, kErrorPathNotFound);
}

TEST(Drives, TypesFreeSpaceAndTheSystemsOwnShortNames) {
  EXPECT_EQ(DriveType("C:\\"), static_cast<unsigned>(DRIVE_FIXED));
  EXPECT_EQ(DriveType("Q:\\"), static_cast<unsigned>(DRIVE_NO_ROOT_DIR));
  Result<std::uint64_t> space = FreeSpace('C');
  ASSERT_TRUE(space.ok()) << space.error;
  EXPECT_GT(space.value, 0u);
  EXPECT_FALSE(FreeSpace('Q').ok());

  // Wine makes its own short names (not PROGRA~1): check the form, and that
  // the short path leads to the same directory.
  Result<std::string> shortPath = ShortPath("C:\\Program Files");
  ASSERT_TRUE(shortPath.ok()) << shortPath.error;
  const std::string name = shortPath.value.substr(3);
  EXPECT_LE(name.size(), 8u) << shortPath.value;
  EXPECT_NE(name.find('~'), std::string::npos) << shortPath.value;
  char longPath[MAX_PATH] = "";
  ASSERT_GT(GetLongPathNameA(shortPath.value.c_str(), longPath, sizeof longPath), 0u);
  EXPECT_EQ(lstrcmpiA(longPath, "C:\\Program Files"), 0) << longPath;

  EXPECT_EQ(ShortPath("C:\\WINDOWS").value.size(), 10u) << "an 8.3 name stays as it is";
  EXPECT_EQ(ShortPath("C:\\No Such Dir").error, kErrorFileNotFound);
}

TEST(Profile, EntriesAreAddedAndReplacedInTheirSection) {
  const std::string ini = WorkDir() + "\\IOS.INI";
  ASSERT_TRUE(test::WriteWholeFile(ini, "[SafeList]\r\nOLD.VXD=1\r\n[Other]\r\nA=B\r\n"));
  ASSERT_EQ(WriteProfileEntry("SafeList", "VADAZED.VXD", "NOXWALL", ini), kErrorSuccess);
  ASSERT_EQ(WriteProfileEntry("SafeList", "OLD.VXD", "2", ini), kErrorSuccess);
  ASSERT_EQ(WriteProfileEntry("New", "K", "V", ini), kErrorSuccess);
  EXPECT_EQ(test::ReadLines(ini), (std::vector<std::string>{"[SafeList]", "OLD.VXD=2", "VADAZED.VXD=NOXWALL",
                                                             "[Other]", "A=B", "[New]", "K=V"}));
}

}  // namespace
}  // namespace nox::win32
