/*
 * Checks three auxiliary installer windows without a real screen: the background, the agreement
 * dialog and the progress window. Each test calls the form's handlers directly, such as
 * FormCreate, FormShow, FormClose, the button clicks and timer ticks, and then reads back
 * captions, texts and geometry. ScriptedUi records every message box shown and answers with the
 * buttons queued through Answer. Ending the program surfaces as a ProgramEnded exception.
 */
#include <gtest/gtest.h>

#include "app/agreement_win.h"
#include "app/background_win.h"
#include "app/install_progress.h"
#include "support/scripted_ui.h"

namespace nox::test {
namespace {

TEST(BackgroundWin, CoversTheScreenWithLabelsAtTheirCorners) {
  TBackgroundWin win;
  // Sizes each label at 7 pixels per character and 16 high, so corner placement can be checked.
  // For example, "v2.0" is 28 wide, so its left edge must be 1280 - 20 - 28 = 1232.
  win.AutoSize = [](LabelBox& label) {
    label.width = static_cast<int>(label.text.size()) * 7;
    label.height = 16;
  };
  win.FormCreate("Windows NT", 1280, 1024);
  EXPECT_EQ(win.Caption, "NOXWALL Installation for Windows NT");
  EXPECT_EQ(win.Title1.text, win.Caption);
  EXPECT_EQ(win.Title2.text, win.Caption);
  EXPECT_EQ(win.Title2.left - win.Title1.left, 6);
  EXPECT_EQ(win.Title2.top - win.Title1.top, 7);
  EXPECT_EQ(std::make_tuple(win.Left, win.Top, win.Width, win.Height),
            std::make_tuple(0, 0, 1280, 1024));
  EXPECT_EQ(win.ProdVersion.text, "v2.0");
  EXPECT_EQ(win.ProdVersion.left + win.ProdVersion.width, 1280 - 20);
  EXPECT_EQ(win.ProdVersion.top + win.ProdVersion.height, 1024 - 10);
  EXPECT_EQ(win.ProdCopyright.top + win.ProdCopyright.height, 1024 - 10);
  EXPECT_LT(win.ProdCopyright.left, 40);
}

TEST(BackgroundWin, CloseAsksWithABlankBeforeTheQuestionMarkAndEndsOnlyOnYes) {
  // Any answer but Yes leaves the window open: FormClose returns false after asking exactly once.
  for (Button answer : {Button::No, Button::Cancel, Button::Close}) {
    ScriptedUi ui;
    ui.Answer({answer});
    TBackgroundWin win;
    EXPECT_FALSE(win.FormClose(ui, "NOXWALL Installation for Windows 95"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Do you want to abort installation ?");
    EXPECT_EQ(ui.shown[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(ui.shown[0].caption, "NOXWALL Installation for Windows 95");
    EXPECT_EQ(ui.shown[0].buttons, (std::vector<Button>{Button::Yes, Button::No, Button::Cancel}));
  }
  ScriptedUi ui;
  ui.Answer({Button::Yes});
  TBackgroundWin win;
  // Only Yes ends the program, which shows as ProgramEnded.
  EXPECT_THROW(win.FormClose(ui, ""), ProgramEnded);
}

TEST(AgreementWin, CaptionsAndTheTextEndingInTheAdvice) {
  TAgreementWin win;
  win.FormCreate();
  EXPECT_EQ(win.Caption, "NOXWALL");
  EXPECT_EQ(win.Attention_Lbl.text, "NOXWALL Agreement");
  EXPECT_EQ(win.AgreeBut.text, "I &Agree");
  EXPECT_EQ(win.DontAgreeBut.text, "I &Don't Agree");
  const std::string advice =
      "It is recommended to uninstall any other anti-virus software before proceeding.\r\n\r\n"
      "For latest information and support:\r\n  http://www.korvane.com/\r\n";
  // The memo must hold more than 100 characters ahead of the closing advice, so the advice cannot
  // be the whole text.
  ASSERT_GT(win.Memo.text.size(), advice.size() + 100);
  EXPECT_EQ(win.Memo.text.substr(win.Memo.text.size() - advice.size()), advice);

  win.AgreeButClick();
  EXPECT_EQ(win.ModalResult, TAgreementWin::Result::Ok);
  ScriptedUi ui;
  EXPECT_THROW(win.DontAgreeButClick(ui), ProgramEnded);
  // Closing the window refuses as well, without a question.
  EXPECT_THROW(win.FormClose(ui), ProgramEnded);
  // Neither refusal path asked anything, so the scripted UI recorded no box.
  EXPECT_TRUE(ui.shown.empty());
}

TEST(InstallProgress, SitsInTheBottomRightCornerOfTheBackground) {
  TInstallProgress progress;
  progress.FormCreate();
  EXPECT_EQ(progress.Title.text, "Please wait...");
  EXPECT_EQ(progress.Text.text.rfind("Installing NOXWALL,\r\n", 0), 0u);
  EXPECT_EQ(progress.ProgressBar.Max, 100);
  progress.FormShow(800, 600);
  // FormShow keeps the window 241 to the left of and 73 above the screen's bottom-right corner.
  EXPECT_EQ(progress.Left, 800 - 241);
  EXPECT_EQ(progress.Top, 600 - 73);
}

TEST(InstallProgress, AnimationSwingsBetween16And33InHalfSwingsOf17Ticks) {
  TInstallProgress progress;
  progress.FormCreate();
  const PictureBox setupStart = progress.SetupBmp, syringeStart = progress.SyringeBmp;
  EXPECT_EQ(setupStart.width, 17);
  EXPECT_EQ(syringeStart.width, 32);

  // Each tick grows one picture by 1 and shrinks the other by 1. After 16 ticks the setup picture
  // goes from 17 to 33 and the syringe from 32 to 16, and AnimStep flips to -1. The 17th tick then
  // turns back to 32 and 17.
  for (int tick = 0; tick < 16; ++tick) progress.AnimTimerTimer();
  EXPECT_EQ(progress.SetupBmp.width, 33);
  EXPECT_EQ(progress.SetupBmp.height, 33);
  EXPECT_EQ(progress.SyringeBmp.width, 16);
  EXPECT_EQ(progress.AnimStep, -1);
  progress.AnimTimerTimer();
  EXPECT_EQ(progress.SetupBmp.width, 32);
  EXPECT_EQ(progress.SyringeBmp.width, 17);

  // The next turn comes 17 ticks after the first, at the other end.
  for (int tick = 0; tick < 16; ++tick) progress.AnimTimerTimer();
  EXPECT_EQ(progress.SetupBmp.width, 16);
  EXPECT_EQ(progress.SyringeBmp.width, 33);
  EXPECT_EQ(progress.AnimStep, +1);
  // Pictures keep their top-left corners.
  EXPECT_EQ(progress.SetupBmp.left, setupStart.left);
  EXPECT_EQ(progress.SyringeBmp.left, syringeStart.left);
  EXPECT_EQ(progress.SyringeBmp.top, syringeStart.top);
}

}  // namespace
}  // namespace nox::test
