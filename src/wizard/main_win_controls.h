#pragma once

#include <functional>
#include <string_view>

#include "wizard/main_win.h"

namespace nox {

// What kind of control a name of the wizard window is: every view makes
// its widget of that kind, and a script acts on it as on that kind.
enum class ControlKind { Edit, RadioGroup, CheckBox, RadioButton, Memo, Button, Frame, Bar, Label };

// One control of the wizard window: its name, its state in TMainWin, its
// kind, and the handler a click on it runs (nullptr: a click only changes
// its state).
struct MainWinControl {
  const char* name;
  Control TMainWin::*member;
  ControlKind kind;
  void (TMainWin::*click)();
};

// Every control of the wizard window, in the order the views lay them out.
inline constexpr MainWinControl kMainWinControls[] = {
    {"TXT", &TMainWin::TXT, ControlKind::Memo, nullptr},
    {"InstallType", &TMainWin::InstallType, ControlKind::RadioGroup, nullptr},
    {"DirName", &TMainWin::DirName, ControlKind::Edit, nullptr},
    {"CreateRescue", &TMainWin::CreateRescue, ControlKind::CheckBox, nullptr},
    {"SingleSecure", &TMainWin::SingleSecure, ControlKind::RadioButton, &TMainWin::SingleSecureClick},
    {"DoubleSecure", &TMainWin::DoubleSecure, ControlKind::RadioButton, &TMainWin::DoubleSecureClick},
    {"SecondSecureName", &TMainWin::SecondSecureName, ControlKind::Edit, nullptr},
    {"InstallTSR", &TMainWin::InstallTSR, ControlKind::CheckBox, nullptr},
    {"ProtectMacro", &TMainWin::ProtectMacro, ControlKind::CheckBox, nullptr},
    {"Rescue_Ready", &TMainWin::Rescue_Ready, ControlKind::Button, &TMainWin::Rescue_ReadyClick},
    {"Restart_But", &TMainWin::Restart_But, ControlKind::Button, &TMainWin::Restart_ButClick},
    {"Exit_But", &TMainWin::Exit_But, ControlKind::Button, &TMainWin::Exit_ButClick},
    {"TotFiles", &TMainWin::TotFiles, ControlKind::Frame, nullptr},
    {"CurFiles", &TMainWin::CurFiles, ControlKind::Bar, nullptr},
    {"DEBUG_LBL", &TMainWin::DEBUG_LBL, ControlKind::Label, nullptr},
    {"Back_But", &TMainWin::Back_But, ControlKind::Button, &TMainWin::Back_ButClick},
    {"Forward_But", &TMainWin::Forward_But, ControlKind::Button, &TMainWin::Forward_ButClick},
    {"Abort_But", &TMainWin::Abort_But, ControlKind::Button, &TMainWin::Abort_ButClick},
};

// The entry of a control name, or nullptr.
inline const MainWinControl* FindMainWinControl(std::string_view name) {
  for (const MainWinControl& control : kMainWinControls) {
    if (name == control.name) return &control;
  }
  return nullptr;
}

// The items of InstallType, by index.
inline constexpr int kInstallTypeItems = 2;

// Runs a handler of the wizard as the window's message loop does: an
// error it raises is shown in an error box and ends only that handler
// (false then).
bool RunWizardHandler(TMainWin& wizard, const std::function<void()>& handler);

}  // namespace nox
