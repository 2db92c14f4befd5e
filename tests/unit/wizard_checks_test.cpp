/*
 * Tests the wizard's checks on leaving the directory page and the vaccination page. The directory
 * tests use the DirectoryCheckTest fixture and check which folder is created, kept or removed as
 * the user moves between pages. The second-name tests reach step 3 of a custom install and check
 * which names are refused with kBadName. Refused input keeps the page on Next, while Back shows
 * the same message and still moves back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/directory_check_fixture.h"

namespace nox {
namespace {

using test::DirectoryCheckTest;
using test::kImpossible;
using test::WizardTest;

// The one message that every refused second vaccination name gives.
constexpr const char* kBadName =
    "The file name you indicated cannot be created.\r\nPlease choose another file name.";

TEST_F(DirectoryCheckTest, ProposedDirectoryIsCreatedAndRemovedWhenAnotherIsChosen) {
  EXPECT_EQ(win->PageCreatedDir, "C:\\Program Files\\NOXWL");
  EXPECT_TRUE(files().DirectoryExists("C:\\Program Files\\NOXWL"));
  const std::string suite = computer.Path("SUITE");
  win->DirName.text = suite;
  win->Forward_ButClick();
  EXPECT_EQ(win->CurrentStep, 2);
  EXPECT_TRUE(ui.shown.empty());
  // Choosing another directory removes the proposed one the page had made and creates the chosen
  // one.
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\NOXWL"));
  EXPECT_TRUE(files().DirectoryExists(suite));

  // Coming back proposes SUITE again without claiming it: it exists, and
  // leaving with it makes it the current directory.
  win->Back_ButClick();
  // SUITE already existed on coming back, so the page made nothing it would later have to remove.
  EXPECT_EQ(win->PageCreatedDir, "");
  win->Back_ButClick();
  EXPECT_TRUE(files().DirectoryExists(suite));
  EXPECT_EQ(files().CurrentDir(), suite);
}

TEST_F(DirectoryCheckTest, ChosenDirectoryIsKeptAndAFilledOneIsNotRemoved) {
  win->Forward_ButClick();
  EXPECT_EQ(win->CurrentStep, 2);
  EXPECT_TRUE(files().DirectoryExists("C:\\Program Files\\NOXWL"));

  win->DirName.text = computer.Path("FRESH");
  win->Back_ButClick();
  // Back also creates the typed directory, and the page records it as its own.
  ASSERT_EQ(win->PageCreatedDir, computer.Path("FRESH"));
  WriteDosFile(computer.Path("FRESH\\README.TXT"), "mine");
  win->DirName.text = computer.Path("ELSEWHERE");
  win->Back_ButClick();
  EXPECT_EQ(win->CurrentStep, 0);
  EXPECT_TRUE(ui.shown.empty());
  // FRESH now holds a file, so choosing ELSEWHERE leaves it and its content in place and shows no
  // message.
  EXPECT_EQ(ReadDosFile(computer.Path("FRESH\\README.TXT")), "mine");
}

TEST_F(DirectoryCheckTest, RefusedDirectoriesKeepThePage) {
  // A drive that does not exist is refused with both messages; the other cases give only the
  // impossible one.
  const std::vector<Case> cases = {
      {"parent missing", {}, computer.Path("MISSING\\SUB"), {kImpossible}, 1},
      {"empty name", {}, "", {kImpossible}, 1},
      {"drive that does not exist", {}, "Q:\\SUITE", {kImpossible, test::kNoSpace}, 1},
      {"a file of that name", [this] { WriteDosFile(computer.Path("TAKEN"), "x"); },
       computer.Path("TAKEN"), {kImpossible}, 1},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(DirectoryCheckTest, BackShowsTheMessagesButMovesBack) {
  ui.Answer({Button::Ok});
  win->DirName.text = computer.Path("MISSING\\SUB");
  // Back runs the check too: the message is shown, yet the wizard moves to step 0 and hides the
  // directory box.
  win->Back_ButClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kImpossible});
  EXPECT_EQ(win->CurrentStep, 0);
  EXPECT_FALSE(win->DirName.visible);
}

class SecondNameCheckTest : public WizardTest {
 public:
  void SetUp() override {
    Create();
    // Custom install, so Next visits every page instead of jumping to the summary.
    win->InstallType.itemIndex = 1;
    GoTo(3);
  }
};

TEST_F(SecondNameCheckTest, AcceptedNamesLeaveTheRootAsItWas) {
  WriteDosFile("C:\\OLD.ATV", "keep");
  // An existing file name and a new one both pass, and the check neither changes the existing file
  // nor leaves the new one behind.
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
  // Refused names: a read-only existing file, names with wildcard or pipe characters, a name with
  // a folder part, and an empty name.
  for (const char* name : {"LOCKED.ATV", "BAD*NAME.ATV", "A|B.ATV", "NO\\DIR.ATV", ""}) {
    SCOPED_TRACE(name);
    // Cleared and answered again each round so that ui.Texts() holds only this round's message.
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
  // With a single vaccination file the name is not checked, so even a bad name passes.
  win->SingleSecureClick();
  win->Forward_ButClick();
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(win->CurrentStep, 4);
}

TEST_F(SecondNameCheckTest, BackWithARefusedNameSpeaksAndHidesThePage) {
  ui.Answer({Button::Ok});
  win->SecondSecureName.text = "";
  // Back from step 3 shows the message, still moves to step 2, and hides all three controls.
  win->Back_ButClick();
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kBadName});
  EXPECT_EQ(win->CurrentStep, 2);
  EXPECT_FALSE(win->SingleSecure.visible || win->DoubleSecure.visible ||
               win->SecondSecureName.visible);
}

}  // namespace
}  // namespace nox
