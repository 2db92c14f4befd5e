/*
 * Tests how the wizard window moves between its six steps. It covers the text and page controls
 * each step shows, the Back and Next buttons, the summary built from the chosen options, aborting,
 * the file progress strip and journalling. A custom install (InstallType item 1) walks steps 0 to
 * 5 one by one, while the default typical install jumps from the welcome page to the summary at
 * step 5. Every test starts from Create, which builds the session and calls FormCreate, and the
 * scripted user answers the message boxes.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/wizard_fixture.h"

namespace nox {
namespace {

using test::ProgramEnded;
using test::WizardTest;

// The controls that belong to single pages; VisiblePageControls reports which of them are showing,
// and frame controls are checked on their own.
constexpr const char* kPageControls[] = {"InstallType", "DirName",      "CreateRescue",
                                         "SingleSecure", "DoubleSecure", "SecondSecureName",
                                         "InstallTSR",   "ProtectMacro"};

std::set<std::string> VisiblePageControls(TMainWin& win) {
  std::set<std::string> visible;
  for (const char* name : kPageControls) {
    // FindControl gives nullptr for an unknown name, so this list must hold only names the window
    // has.
    if (win.FindControl(name)->visible) visible.insert(name);
  }
  return visible;
}

TEST_F(WizardTest, StartsOnTheWelcomePageWithTheFrameOnly) {
  Create();
  EXPECT_EQ(win->CurrentStep, 0);
  EXPECT_EQ(VisiblePageControls(*win), std::set<std::string>{"InstallType"});
  for (const char* hidden : {"Rescue_Ready", "Restart_But", "Exit_But", "TotFiles", "CurFiles",
                             "DEBUG_LBL"}) {
    EXPECT_FALSE(win->FindControl(hidden)->visible) << hidden;
  }
  EXPECT_FALSE(win->Back_But.enabled);
  EXPECT_EQ(win->Forward_But.text, "&Next >");
  EXPECT_EQ(win->FindControl("NoSuchControl"), nullptr);
}

TEST_F(WizardTest, CustomVisitsEveryPageWithItsTextAndControls) {
  struct Page {
    std::string textStart;
    std::set<std::string> controls;
  };
  // Indexed by step. Only the start of each text is compared, because the summary text goes on
  // with the chosen options.
  const std::vector<Page> pages = {
      {"Welcome to your NOXWALL Installation!\r\n\r\nThis program will install NOXWALL onto "
       "your hard-disk and will entirely protect your computer from viruses.\r\n\r\n",
       {"InstallType"}},
      {"Please indicate the directory you want NOXWALL to be installed in:", {"DirName"}},
      {"Do you want NOXWALL to create a rescue disk for your computer?\r\nThis rescue diskette "
       "may be necessary for accessing the hard-disk in some situations.\r\n\r\nRemark: your "
       "computer will not be fully protected if you do not create the rescue disk!",
       {"CreateRescue"}},
      {"NOXWALL will vaccinate all your executable files using a vaccination file called "
       "VACCINE.ATV.\r\nIn order to get even more security, every vaccination file created by "
       "NOXWALL can be backed up into a second file.\r\n\r\nChoose a name and enter it in the "
       "box below:",
       {"SingleSecure", "DoubleSecure", "SecondSecureName"}},
      {"NOXWALL's memory-resident module permanently watches and protects your computer against "
       "known and unknown viruses.\r\nIt is recommended to activate this protection.\r\n\r\n"
       "Also, you should have NOXWALL protecting your computer against macro-viruses.",
       {"InstallTSR", "ProtectMacro"}},
      {"NOXWALL is ready to be installed on your computer.\r\n\r\nPlease confirm your "
       "choices:\r\n",
       {}},
  };
  Create();
  win->InstallType.itemIndex = 1;
  for (std::uint8_t step = 0; step < pages.size(); ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(win->CurrentStep, step);
    // rfind(..., 0) == 0 is a prefix test: the page text starts with the expected one.
    EXPECT_EQ(win->TXT.text.rfind(pages[step].textStart, 0), 0u) << win->TXT.text;
    EXPECT_EQ(VisiblePageControls(*win), pages[step].controls);
    EXPECT_EQ(win->Back_But.enabled, step != 0);
    // Only the summary, step 5, turns Next into Install and shows its text in black.
    EXPECT_EQ(win->Forward_But.text, step == 5 ? "&Install >>" : "&Next >");
    EXPECT_EQ(win->TXT.black, step == 5);
    if (step < 5) win->Forward_ButClick();
  }
  EXPECT_TRUE(ui.shown.empty());

  // Each page shown is journalled with its step and whole text.
  std::vector<std::string> pageLines;
  for (const std::string& line : JournalLines()) {
    // Journal lines are JSON, and page events are picked out by their opening field.
    if (line.rfind("{\"event\":\"page\"", 0) == 0) pageLines.push_back(line);
  }
  // One page line per step shown, in step order, for the six steps 0 to 5.
  ASSERT_EQ(pageLines.size(), 6u);
  for (std::size_t step = 0; step < pageLines.size(); ++step) {
    EXPECT_EQ(pageLines[step].rfind("{\"event\":\"page\",\"step\":" + std::to_string(step) +
                                        ",\"text\":\"",
                                    0),
              0u);
  }
  // The whole line for step 1, whose text has nothing to escape.
  EXPECT_EQ(pageLines[1],
            R"({"event":"page","step":1,"text":"Please indicate the directory you want )"
            R"(NOXWALL to be installed in:"})");
}

TEST_F(WizardTest, VaccinationPageGivesTheNameFieldTheFocusOnlyForASecondFile) {
  Create();
  win->InstallType.itemIndex = 1;
  GoTo(3);
  EXPECT_EQ(win->FocusedControl, "SecondSecureName");
  win->SingleSecureClick();
  EXPECT_FALSE(win->SecondSecureName.enabled);
  EXPECT_FALSE(win->DoubleSecure.checked);
  // Cleared so the check after coming back shows whether the page asked for the focus again; with
  // a single file chosen it does not.
  win->FocusedControl.clear();
  win->Forward_ButClick();
  win->Back_ButClick();
  EXPECT_EQ(win->CurrentStep, 3);
  EXPECT_EQ(win->FocusedControl, "");
  win->DoubleSecureClick();
  EXPECT_TRUE(win->SecondSecureName.enabled);
  EXPECT_TRUE(win->DoubleSecure.checked);
  EXPECT_FALSE(win->SingleSecure.checked);
  EXPECT_EQ(win->FocusedControl, "SecondSecureName");
  // Each click asks for the focus again, also when the box was the last
  // to be given it: the user may have clicked elsewhere since.
  const unsigned requests = win->FocusRequests;
  win->DoubleSecureClick();
  EXPECT_EQ(win->FocusRequests, requests + 1);
}

TEST_F(WizardTest, TypicalGoesStraightToTheSummaryWithASingleVaccinationFile) {
  Create();
  win->Forward_ButClick();
  // Typical jumps from step 0 to the summary at step 5 and picks one vaccination file.
  EXPECT_EQ(win->CurrentStep, 5);
  EXPECT_TRUE(win->SingleSecure.checked);
  EXPECT_FALSE(win->DoubleSecure.checked);
  EXPECT_FALSE(win->SecondSecureName.enabled);
  EXPECT_EQ(win->TXT.text,
            "NOXWALL is ready to be installed on your computer.\r\n\r\nPlease confirm your "
            "choices:\r\no  Directory: C:\\Program Files\\NOXWL\r\no  Create rescue disk\r\n"
            "o  Install memory-resident module\r\no  Document macros protection\r\n");
  // Custom creates the proposed directory on reaching step 1 (see the abort test). Typical never
  // visits that page, so nothing is created.
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\NOXWL"));
}

TEST_F(WizardTest, BackFromTheSummaryGoesToTheOptionsPage) {
  Create();
  win->Forward_ButClick();
  win->Back_ButClick();
  // Back from the summary goes to step 4, even after Typical skipped steps 1 to 4.
  EXPECT_EQ(win->CurrentStep, 4);
  EXPECT_EQ(win->Forward_But.text, "&Next >");
  EXPECT_FALSE(win->TXT.black);
  EXPECT_EQ(VisiblePageControls(*win), (std::set<std::string>{"InstallTSR", "ProtectMacro"}));
  win->Back_ButClick();
  win->Back_ButClick();
  win->Back_ButClick();
  win->Back_ButClick();
  EXPECT_EQ(win->CurrentStep, 0);
  EXPECT_FALSE(win->Back_But.enabled);
  // A direct click at step 0 leaves the wizard there and keeps the welcome page's control.
  win->Back_ButClick();
  EXPECT_EQ(win->CurrentStep, 0);
  EXPECT_EQ(VisiblePageControls(*win), std::set<std::string>{"InstallType"});
}

TEST_F(WizardTest, SummaryListsTheChosenOptions) {
  struct Case {
    bool rescue, second, tsr, macro;
    std::string lines;
  };
  // The summary always lists the directory, then only the chosen options, in the order rescue
  // disk, second file, resident module, macros.
  const Case cases[] = {
      {false, false, false, false, ""},
      {true, true, true, true,
       "o  Create rescue disk\r\no  Second vaccination file: MYPC.ATV\r\n"
       "o  Install memory-resident module\r\no  Document macros protection\r\n"},
      {false, true, false, true,
       "o  Second vaccination file: MYPC.ATV\r\no  Document macros protection\r\n"},
      {true, false, true, false, "o  Create rescue disk\r\no  Install memory-resident module\r\n"},
  };
  // With the computer name MYPC, the summary names the second vaccination file MYPC.ATV.
  SetComputerName("MYPC");
  Create();
  win->InstallType.itemIndex = 1;
  GoTo(4);
  for (const Case& c : cases) {
    win->CreateRescue.checked = c.rescue;
    if (c.second) {
      win->DoubleSecureClick();
    } else {
      win->SingleSecureClick();
    }
    win->InstallTSR.checked = c.tsr;
    win->ProtectMacro.checked = c.macro;
    win->Forward_ButClick();
    ASSERT_EQ(win->CurrentStep, 5);
    EXPECT_EQ(win->TXT.text,
              "NOXWALL is ready to be installed on your computer.\r\n\r\nPlease confirm your "
              "choices:\r\no  Directory: C:\\Program Files\\NOXWL\r\n" +
                  c.lines);
    // Back to step 4 so the next case can set its options.
    win->Back_ButClick();
  }
}

TEST_F(WizardTest, AbortEndsOnlyOnYesAndRemovesTheProposedDirectory) {
  Create();
  win->InstallType.itemIndex = 1;
  GoTo(1);
  ASSERT_TRUE(files().DirectoryExists("C:\\Program Files\\NOXWL"));
  // Three answers other than Yes: two abort clicks and one close attempt each take one answer and
  // leave the wizard as it was.
  ui.Answer({Button::No, Button::Cancel, Button::Close});
  win->Abort_ButClick();
  win->Abort_ButClick();
  // FormClose returns false while the abort is not confirmed, so the window stays open.
  EXPECT_FALSE(win->FormClose());
  EXPECT_EQ(win->CurrentStep, 1);
  EXPECT_TRUE(win->DirName.visible);
  ASSERT_EQ(ui.shown.size(), 3u);
  EXPECT_EQ(ui.shown[0].kind, MessageKind::Confirmation);
  EXPECT_EQ(ui.shown[0].text, "Do you want to abort installation?");
  EXPECT_EQ(ui.shown[0].buttons, (std::vector<Button>{Button::Yes, Button::No, Button::Cancel}));

  // Neither the proposed directory nor the one typed instead stays.
  win->DirName.text = computer.Path("TYPED");
  // With Yes, FormClose ends the program by throwing ProgramEnded, and both the proposed directory
  // and the typed one are removed.
  ui.Answer({Button::Yes});
  EXPECT_THROW(win->FormClose(), ProgramEnded);
  EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\NOXWL"));
  EXPECT_FALSE(files().DirectoryExists(computer.Path("TYPED")));
}

TEST_F(WizardTest, AbortOnTheSummaryEndsWithoutInstalling) {
  Create();
  win->Forward_ButClick();
  ui.Answer({Button::Yes});
  // Aborting on the summary, before installing, also ends the program, and the restart button
  // never appears.
  EXPECT_THROW(win->Abort_ButClick(), ProgramEnded);
  EXPECT_FALSE(win->Restart_But.visible);
}

TEST_F(WizardTest, FileProgressStrip) {
  Create();
  win->ShowFileProgress();
  EXPECT_TRUE(win->TotFiles.visible);
  EXPECT_TRUE(win->CurFiles.visible);
  EXPECT_EQ(win->CurFiles.width, 0);
  struct Case {
    int done, total, width;
  };
  // The width is done × 304 / total, rounded down and capped at 304. So 1/3 gives 101, 5/3 stays
  // at 304, and a zero total gives 0. 1000000000/2000000000 gives 152 even though 1000000000 × 304
  // exceeds a 32-bit int.
  for (const Case c : {Case{1, 3, 101}, Case{3, 3, 304}, Case{5, 3, 304}, Case{0, 7, 0},
                       Case{2, 0, 0}, Case{1000000000, 2000000000, 152}}) {
    // Reset each round so that a width left by the previous case cannot pass for this one.
    win->CurFiles.width = 0;
    win->SetFileProgress(c.done, c.total);
    EXPECT_EQ(win->CurFiles.width, c.width) << c.done << "/" << c.total;
  }
  // Hiding the strip also resets the width to 0.
  win->HideFileProgress();
  EXPECT_FALSE(win->TotFiles.visible);
  EXPECT_FALSE(win->CurFiles.visible);
  EXPECT_EQ(win->CurFiles.width, 0);
}

TEST_F(WizardTest, StatusTextsAreJournalled) {
  Create();
  int before = ui.eventsProcessed;
  win->ShowStatus("Updating system files...");
  EXPECT_EQ(win->TXT.text, "Updating system files...");
  // Showing a status also makes the scripted user process pending events.
  EXPECT_GT(ui.eventsProcessed, before);
  std::vector<std::string> lines = JournalLines();
  ASSERT_FALSE(lines.empty());
  // The status is the last journal line, written as JSON with its text.
  EXPECT_EQ(lines.back(), R"({"event":"status","text":"Updating system files..."})");
}

}  // namespace
}  // namespace nox
