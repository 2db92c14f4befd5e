/*
 * Links the wizard to the installation sequence: it gathers the page choices, starts the sequence,
 * and serves the progress, navigation, rescue-diskette and final-page calls the sequence makes
 * back on the window.
 */
#include <algorithm>
#include <string>

#include "engine/run_installation.h"
#include "rescue/rescue_diskette.h"
#include "wizard/main_win.h"

namespace nox {

InstallChoices TMainWin::ReadInstallChoices() {
  InstallChoices choices;
  std::string dir = DirName.text;
  // Drops one trailing backslash from both the shown text and the target; a text ending in two
  // backslashes keeps one.
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  DirName.text = dir;
  choices.TargetDir = dir;
  choices.InstallType = InstallType.itemIndex;
  choices.CreateRescue = CreateRescue.checked;
  choices.DoubleSecure = DoubleSecure.checked;
  choices.SecondSecureName = SecondSecureName.text;
  choices.InstallTSR = InstallTSR.checked;
  choices.ProtectMacro = ProtectMacro.checked;
  return choices;
}

void TMainWin::RunInstallation() {
  SetText("");
  // Choices is kept so Rescue_ReadyClick can pass the target directory later.
  Choices = ReadInstallChoices();
  RunInstallationSequence(session, Choices, *this, DdeConv);
}

void TMainWin::ShowProgressWindow(int max, int position) {
  InstallProgress->ProgressBar.Max = max;
  InstallProgress->ProgressBar.Position = position;
  InstallProgress->Visible = true;
}

void TMainWin::AdvanceProgress(int steps) {
  ProgressBarState& bar = InstallProgress->ProgressBar;
  // Clamped to Max: with Max 10, Position 8 and steps 5, Position becomes 10.
  bar.Position = std::min(bar.Position + steps, bar.Max);
}

void TMainWin::HideProgressWindow() { InstallProgress->Visible = false; }

void TMainWin::DisableNavigation() {
  Back_But.enabled = false;
  Forward_But.enabled = false;
}

void TMainWin::SetDebugLabel(const std::string& text) { DEBUG_LBL.text = text; }

// The sequence waits here until the Rescue_Ready button's handler has made
// the diskette and disabled the button.
void TMainWin::WaitForRescueDiskette() {
  Rescue_Ready.visible = true;
  Rescue_Ready.enabled = true;
  GiveFocus("Rescue_Ready");
  while (Rescue_Ready.enabled) session.ui.WaitForEvents(kNoWaitHandle);
}

void TMainWin::Rescue_ReadyClick() {
  // If the diskette is not accepted, the button stays enabled and the wait in
  // WaitForRescueDiskette goes on.
  if (!AcceptRescueDiskette(session)) return;
  Rescue_Ready.visible = false;
  CreateRescueDiskette(session, *this, Choices.TargetDir);
  // Disabled last, so the waiting loop ends only after the diskette is made.
  Rescue_Ready.enabled = false;
}

void TMainWin::ShowFinalPage(const std::string& text) {
  SetText(text);
  ShowFinalButtons();
}

}  // namespace nox
