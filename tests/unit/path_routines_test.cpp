/*
 * Checks the engine's path helpers with tables of cases: joining a directory and a name, cutting a
 * program path back to its directory, telling the kind of each drive letter on the test computer,
 * and asking a yes/no question through a scripted UI. Each row streams its input into the failure
 * message so a failing case can be told apart from the others.
 */
#include "engine/path_routines.h"

#include <gtest/gtest.h>

#include <string>

#include "support/computer_session.h"

namespace nox {
namespace {

TEST(PathRoutines, AddPathNameJoinsWithOneBackslash) {
  struct Case {
    const char* dir;
    const char* name;
    const char* expected;
  };
  // A backslash is added only when the directory does not already end in one. An empty directory
  // still gets a leading backslash, and an empty name after a trailing backslash leaves the
  // directory unchanged.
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
  // 250 letters plus the joining backslash make 251 characters, which leaves 4 of the 255 for the
  // name, so "LONGNAME.EXT" is cut to "LONG".
  const std::string joined = AddPathName(std::string(250, 'D'), "LONGNAME.EXT");
  EXPECT_EQ(joined, std::string(250, 'D') + "\\LONG");
}

TEST(PathRoutines, SetupDirCutsAfterTheLastBackslashOrColon) {
  struct Case {
    const char* program;
    const char* expected;
  };
  // Everything up to and including the last backslash or colon is kept. "C:SETUP.EXE" therefore
  // keeps "C:", and a bare name keeps nothing.
  const Case cases[] = {
      {"A:\\SETUP.EXE", "A:\\"},
      {"\\\\SERVER\\SHARE\\SUITE\\SETUP.EXE", "\\\\SERVER\\SHARE\\SUITE\\"},
      {"C:SETUP.EXE", "C:"},
      {"D:\\DIST\\DISK1\\SETUP.EXE", "D:\\DIST\\DISK1\\"},
      {"SETUP.EXE", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SetupDir(c.program), c.expected) << c.program;
  // A path of more than 300 characters comes back capped at 255.
  EXPECT_EQ(SetupDir("C:\\" + std::string(300, 'D') + "\\SETUP.EXE").size(), 255u);
}

TEST(PathRoutines, DriveKindAsksTheRootOfEachLetter) {
  test::TestComputer computer;
  FileSystem& files = computer.Files();
  struct Case {
    int drive;
    unsigned kind;
  };
#ifdef _WIN32
  constexpr unsigned kDriveZ = kDriveFixed;  // Wine's drive of the host's root
#else
  constexpr unsigned kDriveZ = kDriveNoRootDir;
#endif
  // Index 0 is drive A and 25 is Z. Indexes outside 0..25 (here -1, 26 and 27) give
  // kDriveNoRootDir rather than an error.
  const Case cases[] = {
      {0, kDriveRemovable}, {1, kDriveNoRootDir}, {2, kDriveFixed},      {3, kDriveCdRom},
      {25, kDriveZ},        {26, kDriveNoRootDir}, {-1, kDriveNoRootDir}, {27, kDriveNoRootDir},
  };
  for (const Case& c : cases) EXPECT_EQ(DriveKind(files, c.drive), c.kind) << c.drive;
}

TEST(PathRoutines, AskYesNoIsTrueOnlyForYes) {
  test::ComputerSession run;
  Session& session = run.session;
  test::ScriptedUi& ui = run.ui;
  session.ApplicationTitle = "NOXWALL Installation for Windows 95";
  // The scripted answers are used one per question, in order. Only Yes gives true. Close, which is
  // not among the buttons offered, gives false like No.
  ui.Answer({Button::Yes, Button::No, Button::Close});
  EXPECT_TRUE(AskYesNo(session, "Do you want to abort installation?"));
  EXPECT_FALSE(AskYesNo(session, "Do you want to abort installation?"));
  EXPECT_FALSE(AskYesNo(session, "Do you want to abort installation?"));
  // The first dialog must be a confirmation whose caption is the session's title and which offers
  // exactly Yes and No.
  ASSERT_EQ(ui.shown.size(), 3u);
  EXPECT_EQ(ui.shown[0].kind, MessageKind::Confirmation);
  EXPECT_EQ(ui.shown[0].caption, session.ApplicationTitle);
  EXPECT_EQ(ui.shown[0].text, "Do you want to abort installation?");
  EXPECT_EQ(ui.shown[0].buttons, (std::vector<Button>{Button::Yes, Button::No}));
}

}  // namespace
}  // namespace nox
