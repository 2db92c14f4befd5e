/*
 * Tests the emulated DOS directory search. FindFirst takes a pattern and an attribute mask and
 * returns an error together with a search object. Current, CurrentName, CurrentIsDirectory and
 * Next then walk the matches, and Next returns kErrorSuccess until the walk ends. The fixture
 * writes host files under drive_a and drive_c and marks some as hidden or system, so the tests can
 * check which entries each mask admits and what data they carry. They also cover the volume label,
 * host dot files and failed starts. The expected listings are sorted by name regardless of case,
 * with the volume label first.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/machine_files.h"

namespace nox {
namespace {

class DirSearchTest : public ::testing::Test, public test::MachineFiles {
 protected:
  void SetUp() override {
    machine.AddDrive('A');
    machine.Write("drive_a/RESCUE.ID", "id");
    machine.Write("drive_a/b.txt", "bb");
    machine.Write("drive_c/DIR/b.txt", "bb");
    machine.Write("drive_c/DIR/A.TXT", "a");
    machine.Write("drive_c/DIR/Long File Name.text", "long");
    machine.Write("drive_c/DIR/Hidden.sys", "");
    machine.Write("drive_c/DIR/SYS.BIN", "");
    machine.Write("drive_c/DIR/SUBDIR/X", "");
    // The file was written as Hidden.sys but is marked through an upper-case path, so attribute
    // lookup ignores case.
    ASSERT_EQ(files.SetAttributes("C:\\DIR\\HIDDEN.SYS", kAttrHidden), kErrorSuccess);
    ASSERT_EQ(files.SetAttributes("C:\\DIR\\SYS.BIN", kAttrSystem), kErrorSuccess);
    // RESCUE.ID is hidden, and later tests expect kAttrAnyFile to list it anyway.
    ASSERT_EQ(files.SetAttributes("A:\\RESCUE.ID", kAttrHidden), kErrorSuccess);
  }

  // The names a search lists, or the error of its start.
  std::vector<std::string> List(const char* pattern, std::uint32_t mask, Win32Error* error = nullptr) {
    std::vector<std::string> names;
    // The entry is read before Next is first called, because a successful start already points at
    // the first match.
    auto search = files.FindFirst(pattern, mask);
    if (error) *error = search.error;
    // On a failed start, the error stays in *error and the list is empty.
    if (!search.ok()) return names;
    do {
      names.push_back(search.value.Current().name);
    } while (search.value.Next() == kErrorSuccess);
    return names;
  }

  using Names = std::vector<std::string>;
};

TEST_F(DirSearchTest, MaskDecidesWhichEntriesShow) {
  // kAttrNormal shows plain files only. kAttrDirectory adds ".", ".." and SUBDIR, kAttrHidden adds
  // the hidden file but not the system one, and 0x37 lists everything.
  EXPECT_EQ(List("C:\\DIR\\*.*", kAttrNormal), (Names{"A.TXT", "b.txt", "Long File Name.text"}));
  EXPECT_EQ(List("C:\\DIR\\*.*", kAttrDirectory),
            (Names{".", "..", "A.TXT", "b.txt", "Long File Name.text", "SUBDIR"}));
  EXPECT_EQ(List("C:\\DIR\\*", kAttrHidden), (Names{"A.TXT", "b.txt", "Hidden.sys", "Long File Name.text"}));
  EXPECT_EQ(List("C:\\DIR\\*.*", 0x37), (Names{".", "..", "A.TXT", "b.txt", "Hidden.sys", "Long File Name.text",
                                               "SUBDIR", "SYS.BIN"}));
  // A lower-case pattern still matches. The extension must match in full, so ".text" does not
  // match "*.txt".
  EXPECT_EQ(List("c:\\dir\\*.txt", kAttrAnyFile), (Names{"A.TXT", "b.txt"}));
  // The short name finds the file, and the search reports its long name.
  EXPECT_EQ(List("C:\\DIR\\LONGFI~1.TEX", 0), (Names{"Long File Name.text"}));
  // Even an exact name does not list a system file when the mask leaves system files out.
  EXPECT_EQ(List("C:\\DIR\\SYS.BIN", kAttrNormal), Names{});
}

TEST_F(DirSearchTest, EntriesCarryTheirData) {
  auto search = files.FindFirst("C:\\DIR\\L*", kAttrNormal);
  ASSERT_TRUE(search.ok());
  const FindData& found = search.value.Current();
  EXPECT_EQ(found.name, "Long File Name.text");
  EXPECT_EQ(found.shortName, "LONGFI~1.TEX");
  // A plain file created on the host reports only kAttrArchive.
  EXPECT_EQ(found.attributes, kAttrArchive);
  EXPECT_EQ(found.size, 4u);
  struct stat st {};
  ASSERT_EQ(stat((machine.DriveDir('C') / "DIR/Long File Name.text").c_str(), &st), 0);
  // The time is the host modification time in nanoseconds since the epoch.
  EXPECT_EQ(found.time, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec);
  EXPECT_EQ(search.value.Next(), kErrorNoMoreFiles);
  search.value.Close();
  // After Close, Next reports an invalid handle instead of no more files.
  EXPECT_EQ(search.value.Next(), kErrorInvalidHandle);

  auto dir = files.FindFirst("C:\\DIR\\SUB*", kAttrDirectory);
  ASSERT_TRUE(dir.ok());
  EXPECT_EQ(dir.value.Current().attributes, kAttrDirectory);
  // SUBDIR comes back with an empty short name.
  EXPECT_EQ(dir.value.Current().shortName, "");
}

TEST_F(DirSearchTest, ASearchThatLetsEverythingThroughReadsTheDataWhenAsked) {
  // A walk asks for names and directories only; the rest is read on demand
  // and must still be right.
  auto search = files.FindFirst("C:\\DIR\\*.*", 0x37);
  ASSERT_TRUE(search.ok());
  std::vector<std::string> directories;
  FindData hidden;
  do {
    if (search.value.CurrentIsDirectory()) directories.push_back(search.value.CurrentName());
    // Current is copied out here, so it must be filled in even when only names were asked for
    // before.
    if (search.value.CurrentName() == "Hidden.sys") hidden = search.value.Current();
    if (search.value.CurrentName() == "b.txt") {
      EXPECT_EQ(search.value.Current().size, 2u);
      EXPECT_EQ(search.value.Current().attributes, kAttrArchive);
    }
  } while (search.value.Next() == kErrorSuccess);
  EXPECT_EQ(directories, (Names{".", "..", "SUBDIR"}));
  // The hidden file shows exactly the attribute set in SetUp, without the archive bit.
  EXPECT_EQ(hidden.attributes, kAttrHidden);

  auto sub = files.FindFirst("C:\\DIR\\SUB*", 0x37);
  ASSERT_TRUE(sub.ok());
  // A narrower search with the same mask must also report the directory attribute.
  EXPECT_EQ(sub.value.Current().attributes, kAttrDirectory);
}

TEST_F(DirSearchTest, TheVolumeLabelShowsInTheRootOnly) {
  // No label is configured yet, so only the files show.
  EXPECT_EQ(List("A:\\*.*", kAttrAnyFile), (Names{"b.txt", "RESCUE.ID"}));
  machine.WriteIni("[Drive A:]\nLabel=NOXWALL\n");
  EXPECT_EQ(List("A:\\*.*", kAttrAnyFile), (Names{"NOXWALL", "b.txt", "RESCUE.ID"}));
  // The label comes from the ini and shows for kAttrAnyFile and kAttrVolumeLabel, but not for
  // 0x37.
  EXPECT_EQ(List("A:\\*.*", 0x37), (Names{"b.txt", "RESCUE.ID"}));
  EXPECT_EQ(List("A:\\*.*", kAttrVolumeLabel), (Names{"NOXWALL"}));
  EXPECT_EQ(files.FindFirst("A:\\*.*", kAttrVolumeLabel).value.Current().attributes, kAttrVolumeLabel);
  // The label is no file, so it cannot be deleted.
  EXPECT_NE(files.Delete("A:\\NOXWALL"), kErrorSuccess);

  // Emptying a diskette while its listing is open, as the rescue step does.
  auto search = files.FindFirst("A:\\*.*", kAttrAnyFile);
  ASSERT_TRUE(search.ok());
  do {
    std::string path = "A:\\" + search.value.Current().name;
    // The hidden attribute is cleared before each delete. Failures are ignored because the label
    // entry cannot be changed or deleted.
    IgnoreError(files.SetAttributes(path, kAttrNormal));
    IgnoreError(files.Delete(path));
  } while (search.value.Next() == kErrorSuccess);
  // Deleting entries while the search is open does not stop it. Only the label is left.
  EXPECT_EQ(List("A:\\*.*", kAttrAnyFile), (Names{"NOXWALL"}));
}

// Host bookkeeping files and directories whose names begin with a dot never show as DOS entries.
TEST_F(DirSearchTest, TheHostsOwnDotFilesAreNoDosFiles) {
  machine.WriteIni("[Drive A:]\nLabel=NOXWALL\nCapacity=1000\n");
  machine.Write("drive_a/.windows-label", "NOXWALL\n");
  machine.Write("drive_a/.windows-serial", "1234abcd\n");
  machine.Write("drive_c/DIR/.cache/X", "x");
  EXPECT_EQ(List("A:\\*.*", kAttrAnyFile), (Names{"NOXWALL", "b.txt", "RESCUE.ID"}));
  EXPECT_EQ(List("C:\\DIR\\*", 0x37), (Names{".", "..", "A.TXT", "b.txt", "Hidden.sys", "Long File Name.text",
                                             "SUBDIR", "SYS.BIN"}));
  // Free space is the capacity minus the visible files, 1000 - (2 + 2) = 996. The dot files are
  // not counted.
  EXPECT_EQ(files.FreeSpace('A').value, 1000u - 4u) << "only RESCUE.ID and b.txt take room";
  // Emptied as the rescue step empties a diskette: Wine still finds the label.
  auto search = files.FindFirst("A:\\*.*", kAttrAnyFile);
  ASSERT_TRUE(search.ok());
  do {
    IgnoreError(files.SetAttributes("A:\\" + search.value.Current().name, kAttrNormal));
    IgnoreError(files.Delete("A:\\" + search.value.Current().name));
  } while (search.value.Next() == kErrorSuccess);
  // Emptying the diskette through DOS leaves the host label file untouched.
  EXPECT_EQ(machine.Read("drive_a/.windows-label"), "NOXWALL\n");
}

TEST_F(DirSearchTest, FailuresOfTheStart) {
  // One error variable is reused, and each List call overwrites it before checking for success.
  Win32Error error = 0;
  List("C:\\DIR\\*.EXE", kAttrAnyFile, &error);
  EXPECT_EQ(error, kErrorFileNotFound);
  List("C:\\NONE\\*.*", kAttrAnyFile, &error);
  EXPECT_EQ(error, kErrorPathNotFound);
  // A file used as a directory counts as a missing path.
  List("C:\\DIR\\A.TXT\\*.*", kAttrAnyFile, &error);
  EXPECT_EQ(error, kErrorPathNotFound);
  List("Q:\\*.*", kAttrAnyFile, &error);
  EXPECT_EQ(error, kErrorPathNotFound);
  machine.EjectMedium('A');
  List("A:\\*.*", kAttrAnyFile, &error);
  // An ejected medium reports not ready instead of a missing path.
  EXPECT_EQ(error, kErrorNotReady);
}

TEST_F(DirSearchTest, RelativePatternsUseTheCurrentDirectory) {
  ASSERT_EQ(files.ChangeDir("C:\\DIR\\SUBDIR"), kErrorSuccess);
  EXPECT_EQ(List("*.*", 0x37), (Names{".", "..", "X"}));
  // "?" matches exactly one character, so only the one-letter names match, and mask 0 still admits
  // plain files.
  EXPECT_EQ(List("..\\?.TXT", 0), (Names{"A.TXT", "b.txt"}));
  // "A:" with no path uses drive A's current directory, its root here.
  EXPECT_EQ(List("A:*.*", 0x37), (Names{"b.txt", "RESCUE.ID"}));
}

}  // namespace
}  // namespace nox
