/*
 * Tests ChangeDisketteFolder, which makes the drive directory hold a copy of another directory's
 * contents, or nothing when given nullopt. It returns an empty string on success and an error
 * message otherwise. The drive starts with a SETUP.EXE that only its owner may read, and inserting
 * a diskette must remove that file.
 */
#include "app/diskette_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/built_machine.h"

namespace nox {
namespace {
namespace fs = std::filesystem;

class DisketteFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(drive);
    Write(drive / "DISK.ID", "1");
    Write(drive / "SETUP.EXE", "old");
    // With the write bit gone, the removal is not a plain unlink of a writable file.
    fs::permissions(drive / "SETUP.EXE", fs::perms::owner_read, fs::perm_options::replace);
    fs::create_directories(disk2 / "SUB");
    Write(disk2 / "DISK.ID", "2");
    Write(disk2 / "SUB" / "TUVAR.HLP", "help");
  }
  static void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    // Names are relative with forward slashes, so nested entries show as "SUB" and
    // "SUB/TUVAR.HLP".
    for (const auto& entry : fs::recursive_directory_iterator(drive)) {
      names.insert(entry.path().lexically_relative(drive).generic_string());
    }
    return names;
  }

  test::TempDir dir;
  fs::path temp = dir.path;
  fs::path drive = temp / "floppy";
  fs::path disk2 = temp / "DISK2";
};

TEST_F(DisketteFolder, InsertReplacesTheFormerDisketteAndEjectEmptiesTheDrive) {
  // Both DISK.ID and SETUP.EXE of the former diskette are gone, and only disk2's contents remain.
  ASSERT_EQ(ChangeDisketteFolder(drive, disk2), "");
  EXPECT_EQ(Listing(), (std::set<std::string>{"DISK.ID", "SUB", "SUB/TUVAR.HLP"}));
  ASSERT_EQ(ChangeDisketteFolder(drive, std::nullopt), "");
  EXPECT_TRUE(Listing().empty());
  EXPECT_TRUE(fs::exists(disk2 / "SUB" / "TUVAR.HLP"));  // the inserted directory stays as it was
}

TEST_F(DisketteFolder, AMissingDirectoryIsRefusedAndTheFormerDisketteStays) {
  // DISK9 is never created.
  const std::string error = ChangeDisketteFolder(drive, temp / "DISK9");
  EXPECT_NE(error.find("is no directory"), std::string::npos) << error;
  EXPECT_EQ(Listing(), (std::set<std::string>{"DISK.ID", "SETUP.EXE"}));
}

}  // namespace
}  // namespace nox
