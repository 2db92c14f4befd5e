#include "wizard/main_win.h"

#include <algorithm>

#include "wizard/main_win_controls.h"
#include "wizard/wizard_texts.h"

namespace nox {

namespace {

constexpr int kTotFilesWidth = 304;

}  // namespace

TMainWin::TMainWin(Session& s) : session(s) {
  InstallProgress = ownProgress_.get();
  // Every control starts hidden; the text box and the three navigation
  // buttons are the window's frame and stay visible.
  for (const MainWinControl& control : kMainWinControls) (this->*control.member).visible = false;
  TXT.visible = true;
  Back_But.visible = true;
  Forward_But.visible = true;
  Abort_But.visible = true;
  TXT.black = false;
  TotFiles.width = kTotFilesWidth;
  CurFiles.width = 0;
}

Control* TMainWin::FindControl(std::string_view name) {
  const MainWinControl* control = FindMainWinControl(name);
  return control != nullptr ? &(this->*control->member) : nullptr;
}

void TMainWin::GiveFocus(std::string_view controlName) {
  FocusedControl = controlName;
  ++FocusRequests;
}

void TMainWin::SetText(const std::string& text) {
  TXT.text = text;
  session.journal.Event("status", {{"text", text}});
}

void TMainWin::ShowStatus(const std::string& text) {
  SetText(text);
  session.ui.ProcessEvents();
}

void TMainWin::ShowFileProgress() {
  CurFiles.width = 0;
  CurFiles.visible = true;
  TotFiles.visible = true;
}

void TMainWin::SetFileProgress(int done, int total) {
  if (total <= 0) return;
  long long width = static_cast<long long>(done) * TotFiles.width / total;
  CurFiles.width = static_cast<int>(std::clamp<long long>(width, 0, TotFiles.width));
}

void TMainWin::HideFileProgress() {
  CurFiles.visible = false;
  TotFiles.visible = false;
  CurFiles.width = 0;
}

void TMainWin::ShowFinalButtons() {
  // Exit takes Alt+X now: the disabled abort button gives up the same
  // accelerator, so that the key always reaches the button that works.
  Abort_But.enabled = false;
  Abort_But.text = "Exit";
  Restart_But.visible = true;
  Exit_But.visible = true;
}

bool TMainWin::AskAbort() {
  return session.ui.ShowMessage(MessageKind::Confirmation, session.ApplicationTitle,
                                kAbortQuestion,
                                {Button::Yes, Button::No, Button::Cancel}) == Button::Yes;
}

}  // namespace nox
