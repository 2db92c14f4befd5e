#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/wizard_fixture.h"

namespace nox {
namespace {

using test::WizardTest;

constexpr const char* kImpossible =
    "Impossible to create the indicated directory! \r\nPlease choose another one.";
constexpr const char* kNoSpace =
    "Insufficient free space on target drive.\r\nPlease free some space or choose another drive.";
constexpr const char* kBadName =
    "The file name you indicated cannot be created.\r\nPlease choose another file name.";

class DirectoryCheckTest : public WizardTest {
 public:
  void SetUp() override {
    Create();
    win->InstallType.itemIndex = 1;
    GoTo(1);
  }

  // Leaves free exactly `bytes` on drive C:.
  void LeaveFreeOnC(std::uint64_t bytes) {
    SetCapacity('C', 1'000'000'000);
    std::uint64_t used = 1'000'000'000 - files().FreeSpace('C').value;
    SetCapacity('C', used + bytes);
  }
};

TEST_F(DirectoryCheckTest, ProposedDirectoryIsCreatedAndRemovedWhenAnotherIsChosen) {
  EXPECT_EQ(win->PageCreatedDir, "C:\\Program Files\\NOXWL");
  EXPECT_TRUE(files().DirectoryExists("C:\\Program Files\\NOXWL"));
  win->DirName.text = "C:\\SUITE";
  win->Forward_ButClick();
  EXPECT_EQ(win->CurrentStep, 2);
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\NOXWL"));
  EXPECT_TRUE(files().DirectoryExists("C:\\SUITE"));

  // Coming back proposes C:\SUITE again without claiming it: it exists, and
  // leaving with it makes it the current directory.
  win->Back_ButClick();
  EXPECT_EQ(win->PageCreatedDir, "");
  win->Back_ButClick();
  EXPECT_TRUE(files().DirectoryExists("C:\\SUITE"));
  EXPECT_EQ(files().CurrentDir(), "C:\\SUITE");
}

TEST_F(DirectoryCheckTest, ChosenDirectoryIsKeptAndAFilledOneIsNotRemoved) {
  win->Forward_ButClick();
  EXPECT_EQ(win->CurrentStep, 2);
  EXPECT_TRUE(files().DirectoryExists("C:\\Program Files\\NOXWL"));

  win->DirName.text = "C:\\FRESH";
  win->Back_ButClick();
  ASSERT_EQ(win->PageCreatedDir, "C:\\FRESH");
  WriteDosFile("C:\\FRESH\\README.TXT", "mine");
  win->DirName.text = "C:\\ELSEWHERE";
  win->Back_ButClick();
  EXPECT_EQ(win->CurrentStep, 0);
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(ReadDosFile("C:\\FRESH\\README.TXT"), "mine");
}

TEST_F(DirectoryCheckTest, RefusedDirectoriesKeepThePage) {
  struct Case {
    std::string name;
    std::function<void(DirectoryCheckTest&)> setup;
    std::string dir;
    std::vector<std::string> messages;
    std::uint8_t step;
  };
  const std::vector<Case> cases = {
      {"parent missing", {}, "C:\\MISSING\\SUB", {kImpossible}, 1},
      {"empty name", {}, "", {kImpossible}, 1},
      {"less than five million bytes", [](auto& t) { t.LeaveFreeOnC(4'999'999); }, "C:\\SUITE",
       {kNoSpace}, 1},
      {"exactly five million bytes", [](auto& t) { t.LeaveFreeOnC(5'000'000); }, "C:\\SUITE2",
       {}, 2},
      {"both messages in a row", [](auto& t) { t.LeaveFreeOnC(1'000); }, "C:\\MISSING\\SUB",
       {kImpossible, kNoSpace}, 1},
      {"drive that does not exist", {}, "Q:\\SUITE", {kImpossible, kNoSpace}, 1},
      {"write-protected drive",
       [](auto& t) { t.built.machine.Settings().Set("Drive C:", "WriteProtected", "1"); },
       "C:\\LOCKED", {kImpossible}, 1},
      {"a file of that name", [](auto& t) { t.WriteDosFile("C:\\TAKEN", "x"); }, "C:\\TAKEN",
       {kImpossible}, 1},
      {"blank diskette", {}, "a:\\SUITE", {kNoSpace}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setup) c.setup(*this);
    ui.shown.clear();
    ui.Answer(std::vector<Button>(c.messages.size(), Button::Ok));
    win->DirName.text = c.dir;
    win->FocusedControl.clear();
    win->Forward_ButClick();
    EXPECT_EQ(ui.Texts(), c.messages);
    for (const auto& shown : ui.shown) {
      EXPECT_EQ(shown.kind, MessageKind::Plain);
      EXPECT_EQ(shown.buttons, std::vector<Button>{Button::Ok});
    }
    EXPECT_EQ(win->CurrentStep, c.step);
    if (c.step == 1) {
      EXPECT_TRUE(win->DirName.visible);
      EXPECT_EQ(win->DirName.text, c.dir);
      // Back in the box for the user to correct it.
      EXPECT_EQ(win->FocusedControl, "DirName");
    } else {
      win->Back_ButClick();
    }
    SetCapacity('C', 1'000'000'000'000);
    built.machine.Settings().Set("Drive C:", "WriteProtected", "0");
  }
}

TEST_F(DirectoryCheckTest, BackShowsTheMessagesButMovesBack) {
  ui.Answer({Button::Ok});
  win->DirName.text = "C:\\MISSING\\SUB";
  win->Back_ButClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kImpossible});
  EXPECT_EQ(win->CurrentStep, 0);
  EXPECT_FALSE(win->DirName.visible);
}

class SecondNameCheckTest : public WizardTest {
 public:
  void SetUp() override {
    Create();
    win->InstallType.itemIndex = 1;
    GoTo(3);
  }
};

TEST_F(SecondNameCheckTest, AcceptedNamesLeaveTheRootAsItWas) {
  WriteDosFile("C:\\OLD.ATV", "keep");
  for (const char* name : {"OLD.ATV", "NEW.ATV"}) {
    SCOPED_TRACE(name);
    win->SecondSecureName.text = name;
    win->Forward_ButClick();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(win->CurrentStep, 4);
    EXPECT_FALSE(win->SecondSecureName.visible);
    win->Back_ButClick();
  }
  EXPECT_EQ(ReadDosFile("C:\\OLD.ATV"), "keep");
  EXPECT_FALSE(files().FileExists("C:\\NEW.ATV"));
}

TEST_F(SecondNameCheckTest, RefusedNamesKeepThePageWithItsControls) {
  WriteDosFile("C:\\LOCKED.ATV", "", kAttrReadOnly);
  for (const char* name : {"LOCKED.ATV", "BAD*NAME.ATV", "A|B.ATV", "NO\\DIR.ATV", ""}) {
    SCOPED_TRACE(name);
    ui.shown.clear();
    ui.Answer({Button::Ok});
    win->SecondSecureName.text = name;
    win->Forward_ButClick();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kBadName});
    EXPECT_EQ(win->CurrentStep, 3);
    EXPECT_EQ(win->SecondSecureName.text, name);
    EXPECT_TRUE(win->SingleSecure.visible && win->DoubleSecure.visible &&
                win->SecondSecureName.visible);
  }
}

TEST_F(SecondNameCheckTest, SingleFileSkipsTheCheck) {
  win->SecondSecureName.text = "BAD*NAME.ATV";
  win->SingleSecureClick();
  win->Forward_ButClick();
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(win->CurrentStep, 4);
}

TEST_F(SecondNameCheckTest, BackWithARefusedNameSpeaksAndHidesThePage) {
  ui.Answer({Button::Ok});
  win->SecondSecureName.text = "";
  win->Back_ButClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kBadName});
  EXPECT_EQ(win->CurrentStep, 2);
  EXPECT_FALSE(win->SingleSecure.visible || win->DoubleSecure.visible ||
               win->SecondSecureName.visible);
}

}  // namespace
}  // namespace nox
