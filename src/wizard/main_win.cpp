#include "wizard/main_win.h"

#include <algorithm>
#include <array>
#include <utility>

#include "wizard/wizard_texts.h"

namespace nox {

namespace {

constexpr int kTotFilesWidth = 304;

using ControlMember = Control TMainWin::*;
constexpr std::array<std::pair<std::string_view, ControlMember>, 18> kControls{{
    {"DirName", &TMainWin::DirName},
    {"InstallType", &TMainWin::InstallType},
    {"CreateRescue", &TMainWin::CreateRescue},
    {"SingleSecure", &TMainWin::SingleSecure},
    {"DoubleSecure", &TMainWin::DoubleSecure},
    {"SecondSecureName", &TMainWin::SecondSecureName},
    {"InstallTSR", &TMainWin::InstallTSR},
    {"ProtectMacro", &TMainWin::ProtectMacro},
    {"TXT", &TMainWin::TXT},
    {"Back_But", &TMainWin::Back_But},
    {"Forward_But", &TMainWin::Forward_But},
    {"Abort_But", &TMainWin::Abort_But},
    {"Rescue_Ready", &TMainWin::Rescue_Ready},
    {"Restart_But", &TMainWin::Restart_But},
    {"Exit_But", &TMainWin::Exit_But},
    {"TotFiles", &TMainWin::TotFiles},
    {"CurFiles", &TMainWin::CurFiles},
    {"DEBUG_LBL", &TMainWin::DEBUG_LBL},
}};

}  // namespace

TMainWin::TMainWin(Session& s) : session(s) {
  InstallProgress = ownProgress_.get();
  // Every control starts hidden; the text box and the three navigation
  // buttons are the window's frame and stay visible.
  for (const auto& [name, member] : kControls) (this->*member).visible = false;
  TXT.visible = true;
  Back_But.visible = true;
  Forward_But.visible = true;
  Abort_But.visible = true;
  TXT.black = false;
  TotFiles.width = kTotFilesWidth;
  CurFiles.width = 0;
}

Control* TMainWin::FindControl(std::string_view name) {
  for (const auto& [controlName, member] : kControls) {
    if (controlName == name) return &(this->*member);
  }
  return nullptr;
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
