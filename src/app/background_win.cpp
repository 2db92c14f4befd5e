/*
 * Sets up the model of the full-screen background window: its caption and four labels, which are
 * sized through the view's AutoSize hook and then placed against the screen size. FormClose asks
 * the user whether to abort, and ends the program only on Yes.
 */
#include "app/background_win.h"

#include "session/session.h"
#include "platform/user_interface.h"

namespace nox {

namespace {

// Where the title sits at design time; the bottom labels are placed at run
// time from the window's size.
constexpr int kTitleLeft = 32, kTitleTop = 24;
constexpr int kCopyrightLeft = 16;
constexpr int kBottomMargin = 10, kVersionRightMargin = 20;

}  // namespace

void TBackgroundWin::FormCreate(const std::string& osName, int screenWidth, int screenHeight) {
  Caption = "NOXWALL Installation for " + osName;
  Title1.text = Caption;
  Title2.text = Caption;
  ProdCopyright.text = kCopyrightNotice;
  ProdVersion.text = std::string("v") + kProductVersion;
  for (LabelBox* label : {&Title1, &Title2, &ProdCopyright, &ProdVersion}) {
    // When no hook is installed, the labels keep a width and height of zero, so the bottom labels
    // sit exactly 10 pixels above the bottom edge.
    if (AutoSize) AutoSize(*label);
  }

  Left = 0;
  Top = 0;
  Width = screenWidth;
  Height = screenHeight;

  Title1.left = kTitleLeft;
  Title1.top = kTitleTop;
  Title2.left = Title1.left + ShadowDx;
  // The shadow is offset 6 right and 7 down; a title at (32, 24) puts its shadow at (38, 31).
  Title2.top = Title1.top + ShadowDy;

  ProdCopyright.left = kCopyrightLeft;
  ProdCopyright.top = Height - ProdCopyright.height - kBottomMargin;
  ProdVersion.top = Height - ProdVersion.height - kBottomMargin;
  // For example, on a 640 by 480 screen a version label 40 wide and 15 high is placed at left 580,
  // top 455.
  ProdVersion.left = Width - ProdVersion.width - kVersionRightMargin;
}

bool TBackgroundWin::FormClose(UserInterface& ui, const std::string& applicationTitle) {
  Button answer = ui.ShowMessage(MessageKind::Confirmation, applicationTitle,
                                 kBackgroundAbortQuestion, {Button::Yes, Button::No, Button::Cancel});
  if (answer == Button::Yes) ui.EndProgram();
  // Returns false every time: No and Cancel leave the window open, and Yes has already ended the
  // program.
  return false;
}

}  // namespace nox
