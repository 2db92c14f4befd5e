#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/session.h"
#include "integration/dde_conversation.h"
#include "wizard/control.h"

namespace nox {

class TInstallProgress;

// The wizard window: its controls, its pages and navigation, and the
// operations of later steps that run on it (the installation sequence, the
// rescue diskette, the restart). The Qt view mirrors the controls; all the
// logic runs here, without Qt.
class TMainWin {
 public:
  explicit TMainWin(Session& session);
  TMainWin(const TMainWin&) = delete;
  TMainWin& operator=(const TMainWin&) = delete;

  Session& session;
  // The progress window that the installation sequence shows.
  TInstallProgress* InstallProgress = nullptr;

  // Window state.
  std::string Caption;
  bool Visible = false;
  int Left = 0, Top = 0, Width = 560, Height = 400;
  std::string FocusedControl;  // name of the control with the focus

  // Controls, named as the windows' layouts name them.
  Control DirName, InstallType, CreateRescue, SingleSecure, DoubleSecure, SecondSecureName,
      InstallTSR, ProtectMacro, TXT, Back_But, Forward_But, Abort_But, Rescue_Ready,
      Restart_But, Exit_But, TotFiles, CurFiles, DEBUG_LBL;

  // The control of a given name, or nullptr.
  Control* FindControl(std::string_view name);

  // Wizard state.
  std::uint8_t CurrentStep = 0;
  std::string PageCreatedDir;
  std::string PageText;  // 1024-character buffer shown in TXT
  std::string PageLine;  // scratch buffer for one line of PageText

  // The conversation with Program Manager that makes the program group.
  DdeConversation DdeConv{session};

  // Start-up and run modes.
  void FormCreate();
  void ReadSettings();
  void StartSetup();
  bool FormClose();  // false: the window stays open
  void Exit_ButClick();

  // Pages and navigation.
  void EnterStep(std::uint8_t step);
  bool LeaveStep(std::uint8_t step);
  void Forward_ButClick();
  void Back_ButClick();
  void Abort_ButClick();
  void SingleSecureClick();
  void DoubleSecureClick();

  // The file progress strip.
  void ShowFileProgress();
  void SetFileProgress(int done, int total);
  void HideFileProgress();

  // Shows a status text in TXT and lets pending events run.
  void ShowStatus(const std::string& text);

  // The installation sequence.
  void RunInstallation();

  // The rescue diskette.
  void Rescue_ReadyClick();

  // The restart.
  void Restart_ButClick();
};

}  // namespace nox
