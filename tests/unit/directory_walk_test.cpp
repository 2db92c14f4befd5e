#include "engine/directory_walk.h"

#include <gtest/gtest.h>

#include "engine/second_vaccination_files.h"
#include "platform/emulated/machine/machine_builder.h"
#include "support/copy_fixture.h"

namespace nox::test {
namespace {

constexpr const char* kDepthError = "Error: Directory error! (>=20)";

std::string Backing(const std::string& dir) {
  return "Backing up vaccination files into SECOND.ATV\r\n" + dir;
}

// A Windows 95 machine with a CD-ROM in D: and a second hard disk E:, each
// with a vaccination file, and one on the diskette in A:.
class SecondVaccinationTest : public CopyTest {
 protected:
  SecondVaccinationTest() : CopyTest(WithCdrom()) {
    std::filesystem::create_directory(built.machine.Dir() / "drive_e");
    std::filesystem::create_directory_symlink("../drive_e", DriveLink(built.machine.Dir(), 'E'));
    EXPECT_EQ(built.machine.Reg().SetValue(RegRoot::LocalMachine, "Software\\Wine\\Drives", "e:",
                                           RegValue::String("hd")),
              kErrorSuccess);
    WriteDos("A:\\VACCINE.ATV", "diskette");
    WriteDos("E:\\DATA\\VACCINE.ATV", "e-data");
    ui.onEvents = [this] { statuses.push_back(win.TXT.text); };
  }

  static MachineOptions WithCdrom() {
    MachineOptions options = Win95();
    options.cdrom = std::vector<MediumFile>{{"VACCINE.ATV", "cd"}};
    return options;
  }

  void Run() { CopySecondVaccinationFiles(session, win, "SECOND.ATV"); }

  std::vector<std::string> statuses;
};

TEST_F(SecondVaccinationTest, EveryDirectoryOfTheFixedDrivesIsVisitedParentFirst) {
  WriteDos("C:\\VACCINE.ATV", "c-root");
  WriteDos("C:\\APPS\\VACCINE.ATV", "apps");
  WriteDos("C:\\APPS\\OLD\\VACCINE.ATV", "old", kAttrHidden);
  WriteDos("C:\\APPS\\new\\Deep\\VACCINE.ATV", "deep");
  WriteDos("C:\\Games\\VACCINE.ATV", "games");
  WriteDos("C:\\.KEEP\\VACCINE.ATV", "dot");
  Run();

  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(statuses, (std::vector<std::string>{Backing("C:\\"), Backing("C:\\APPS"),
                                                Backing("C:\\APPS\\new\\Deep"),
                                                Backing("C:\\APPS\\OLD"), Backing("C:\\Games"),
                                                Backing("E:\\DATA")}));
  EXPECT_EQ(ReadDos("C:\\SECOND.ATV"), "c-root");
  EXPECT_EQ(ReadDos("C:\\APPS\\SECOND.ATV"), "apps");
  EXPECT_EQ(ReadDos("C:\\APPS\\new\\Deep\\SECOND.ATV"), "deep");
  EXPECT_EQ(ReadDos("C:\\Games\\SECOND.ATV"), "games");
  EXPECT_EQ(ReadDos("E:\\DATA\\SECOND.ATV"), "e-data");
  // Hidden vaccination files, directories whose names begin with a dot and
  // drives other than hard disks keep to themselves.
  EXPECT_EQ(ReadDos("C:\\APPS\\OLD\\SECOND.ATV"), "<missing>");
  EXPECT_EQ(ReadDos("C:\\.KEEP\\SECOND.ATV"), "<missing>");
  EXPECT_EQ(ReadDos("A:\\SECOND.ATV"), "<missing>");
  EXPECT_EQ(ReadDos("D:\\SECOND.ATV"), "<missing>");
}

// A directory 20 levels below the root stops the walk of its drive with
// one message; 19 levels are walked to the end. The next drive is walked
// in either case.
TEST_F(SecondVaccinationTest, TwentyLevelsStopTheDriveOnce) {
  for (int levels : {19, 20}) {
    SCOPED_TRACE(levels);
    std::string dir = "C:";
    for (int i = 1; i <= levels; ++i) dir += "\\L" + std::to_string(i);
    WriteDos(dir + "\\VACCINE.ATV", "deepest");
    WriteDos("C:\\ZZZ\\VACCINE.ATV", "after");
    statuses.clear();
    ui.shown.clear();
    if (levels == 20) ui.Answer({Button::Ok});
    Run();

    const bool stopped = levels == 20;
    EXPECT_EQ(ui.Texts(), stopped ? std::vector<std::string>{kDepthError} : std::vector<std::string>{});
    if (stopped) {
      EXPECT_EQ(ui.shown[0].kind, MessageKind::Plain);
      EXPECT_EQ(ui.shown[0].buttons, std::vector<Button>{Button::Ok});
    }
    // The deepest directory is still looked at before the walk stops there.
    EXPECT_EQ(ReadDos(dir + "\\SECOND.ATV"), "deepest");
    EXPECT_EQ(ReadDos("C:\\ZZZ\\SECOND.ATV"), stopped ? "<missing>" : "after");
    EXPECT_EQ(ReadDos("E:\\DATA\\SECOND.ATV"), "e-data");
    EXPECT_EQ(statuses.back(), Backing("E:\\DATA"));
    IgnoreError(files().Delete(dir + "\\SECOND.ATV"));
    IgnoreError(files().Delete("C:\\ZZZ\\SECOND.ATV"));
    IgnoreError(files().Delete("E:\\DATA\\SECOND.ATV"));
  }
}

}  // namespace
}  // namespace nox::test
