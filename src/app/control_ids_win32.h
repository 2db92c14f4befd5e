#pragma once

#include <string_view>

namespace nox {

// Every named control of the four windows and its control identifier: the
// views create their controls with these identifiers and a script finds a
// control by its name here.
struct ControlId {
  const char* window;
  const char* name;
  int id;
};

inline constexpr ControlId kControlIds[] = {
    {"TMainWin", "TXT", 1001},
    {"TMainWin", "InstallType", 1002},
    {"TMainWin", "InstallType_Item0", 1003},
    {"TMainWin", "InstallType_Item1", 1004},
    {"TMainWin", "DirName", 1005},
    {"TMainWin", "CreateRescue", 1006},
    {"TMainWin", "SingleSecure", 1007},
    {"TMainWin", "DoubleSecure", 1008},
    {"TMainWin", "SecondSecureName", 1009},
    {"TMainWin", "InstallTSR", 1010},
    {"TMainWin", "ProtectMacro", 1011},
    {"TMainWin", "Rescue_Ready", 1012},
    {"TMainWin", "Restart_But", 1013},
    {"TMainWin", "Exit_But", 1014},
    {"TMainWin", "TotFiles", 1015},
    {"TMainWin", "CurFiles", 1016},
    {"TMainWin", "DEBUG_LBL", 1017},
    {"TMainWin", "Back_But", 1018},
    {"TMainWin", "Forward_But", 1019},
    {"TMainWin", "Abort_But", 1020},
    {"TMainWin", "Picture", 1021},
    {"TAgreementWin", "Image1", 2001},
    {"TAgreementWin", "Attention_Lbl", 2002},
    {"TAgreementWin", "Memo", 2003},
    {"TAgreementWin", "AgreeBut", 2004},
    {"TAgreementWin", "DontAgreeBut", 2005},
    {"TInstallProgress", "ProgressBar", 3001},
};

// The identifier of a window's control, or 0 when it has no such control.
constexpr int ControlIdOf(std::string_view window, std::string_view name) {
  for (const ControlId& c : kControlIds) {
    if (window == c.window && name == c.name) return c.id;
  }
  return 0;
}

// Identifiers of the message box's buttons are the system's (IDOK ...).

}  // namespace nox
