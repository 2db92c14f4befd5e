#include "engine/path_routines.h"

#include <gtest/gtest.h>

#include <string>

#include "session/journal.h"
#include "support/built_machine.h"
#include "support/scripted_ui.h"

namespace nox {
namespace {

TEST(PathRoutines, AddPathNameJoinsWithOneBackslash) {
  struct Case {
    const char* dir;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\NOXWL", "TUVAR.EXE", "C:\\NOXWL\\TUVAR.EXE"},
      {"C:\\NOXWL\\", "TUVAR.EXE", "C:\\NOXWL\\TUVAR.EXE"},
      {"A:", "X", "A:\\X"},
      {"", "X", "\\X"},
      {"C:\\", "", "C:\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddPathName(c.dir, c.name), c.expected) << c.dir;
}

TEST(PathRoutines, AddPathNameCutsAt255) {
  const std::string joined = AddPathName(std::string(250, 'D'), "LONGNAME.EXT");
  EXPECT_EQ(joined, std::string(250, 'D') + "\\LONG");
}

TEST(PathRoutines, SetupDirCutsAfterTheLastBackslashOrColon) {
  struct Case {
    const char* program;
    const char* expected;
  };
  const Case cases[] = {
      {"A:\\SETUP.EXE", "A:\\"},
      {"\\\\SERVER\\SHARE\\SUITE\\SETUP.EXE", "\\\\SERVER\\SHARE\\SUITE\\"},
      {"C:SETUP.EXE", "C:"},
      {"D:\\DIST\\DISK1\\SETUP.EXE", "D:\\DIST\\DISK1\\"},
      {"SETUP.EXE", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SetupDir(c.program), c.expected) << c.program;
  EXPECT_EQ(SetupDir("C:\\" + std::string(300, 'D') + "\\SETUP.EXE").size(), 255u);
}

TEST(PathRoutines, DriveKindAsksTheRootOfEachLetter) {
  MachineOptions options;
  options.cdrom = std::vector<MediumFile>{};
  test::BuiltMachine built(options);
  FileSystem& files = built.machine.Files();
  struct Case {
    int drive;
    unsigned kind;
  };
  const Case cases[] = {
      {0, kDriveRemovable}, {1, kDriveNoRootDir}, {2, kDriveFixed},      {3, kDriveCdRom},
      {25, kDriveNoRootDir}, {26, kDriveNoRootDir}, {-1, kDriveNoRootDir}, {27, kDriveNoRootDir},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveKind(files, c.drive), c.kind) << c.drive;
}

TEST(PathRoutines, DriveKindOfAnEmptyDiskDrive) {
  test::BuiltMachine built;
  EjectMedium(built.machine.Dir(), 'A');
  EXPECT_EQ(DriveKind(built.machine.Files(), 0), kDriveRemovable);
}

TEST(PathRoutines, AskYesNoIsTrueOnlyForYes) {
  test::BuiltMachine built;
  test::ScriptedUi ui;
  Journal journal;
  Session session(built.machine, ui, journal);
  session.ApplicationTitle = "NOXWALL Installation for Windows 95";
  ui.Answer({Button::Yes, Button::No, Button::Close});
  EXPECT_TRUE(AskYesNo(session, "Do you want to abort installation?"));
  EXPECT_FALSE(AskYesNo(session, "Do you want to abort installation?"));
  EXPECT_FALSE(AskYesNo(session, "Do you want to abort installation?"));
  ASSERT_EQ(ui.shown.size(), 3u);
  EXPECT_EQ(ui.shown[0].kind, MessageKind::Confirmation);
  EXPECT_EQ(ui.shown[0].caption, session.ApplicationTitle);
  EXPECT_EQ(ui.shown[0].text, "Do you want to abort installation?");
  EXPECT_EQ(ui.shown[0].buttons, (std::vector<Button>{Button::Yes, Button::No}));
}

}  // namespace
}  // namespace nox
