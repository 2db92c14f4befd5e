#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/install_progress.h"
#include "engine/session.h"
#include "integration/dde_conversation.h"
#include "wizard/control.h"

namespace nox {

class TInstallProgress;
class TBackgroundWin;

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
  // The progress window that the installation sequence shows: the
  // application's own, or a window of the wizard's when it runs alone.
  TInstallProgress* InstallProgress = nullptr;
  // The full-screen window behind the wizard: shown by StartSetup, hidden
  // when the distribution does not fit the running system.
  TBackgroundWin* BackgroundWin = nullptr;

  // Window state. Left, Top, Width and Height are the whole window, its
  // frame included; the view sets Width and Height once the window system
  // tells it the frame's size.
  std::string Caption;
  bool Visible = false;
  bool Minimized = false;  // the view sets it when the user minimises the window
  int Left = 0, Top = 0, Width = 560, Height = 400;
  // The area inside the frame that the controls are laid out in.
  static constexpr int ClientWidth = 560, ClientHeight = 400;
  // The control the logic last gave the focus, and how many times it gave
  // the focus: giving it to the same control again is a new request.
  std::string FocusedControl;
  unsigned FocusRequests = 0;
  void GiveFocus(std::string_view controlName);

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
  // Centres the window horizontally, its frame's bottom 80 pixels above the
  // bottom of the screen.
  void PlaceWindow();
  void ReadSettings();
  void StartSetup();
  // The window's close box: false when the user keeps the window open; on
  // Yes the program ends and the call does not return.
  bool FormClose();
  void Exit_ButClick();
  // A minimised wizard is restored and the whole application minimised
  // instead, so that the background and the wizard go to the taskbar together.
  void FormResize();
  void FormDestroy();
  // Opens the Program Manager conversation; false ends an interactive run.
  bool OpenConversation();

  // Pages and navigation.
  void EnterStep(std::uint8_t step);
  bool LeaveStep(std::uint8_t step);
  void Forward_ButClick();
  void Back_ButClick();
  void Abort_ButClick();
  void SingleSecureClick();
  void DoubleSecureClick();

  // The checks made when the directory page and the vaccination file page
  // are left; each shows its own messages.
  bool CheckDirectory();
  bool CheckSecondName();

  // The file progress strip.
  void ShowFileProgress();
  void SetFileProgress(int done, int total);
  void HideFileProgress();

  // Puts a text into TXT outside the pages and journals it. Every status,
  // prompt and final text of the installation goes through here.
  void SetText(const std::string& text);
  // Shows a status text in TXT and lets pending events run.
  void ShowStatus(const std::string& text);

  // The installation sequence.
  void RunInstallation();
  // The buttons of the final page: Restart and Exit, the abort button
  // disabled.
  void ShowFinalButtons();

  // The rescue diskette.
  void Rescue_ReadyClick();

  // The restart.
  void Restart_ButClick();

 private:
  std::unique_ptr<TInstallProgress> ownProgress_ = std::make_unique<TInstallProgress>();
  // Asks the abort question; true on Yes.
  bool AskAbort();
  void AppendPageLine();
  // The directory the last directory check made, if it made one.
  std::string CheckCreatedDir;
  // Hides the controls that EnterStep showed for a step.
  void HideStepControls(std::uint8_t step);
};

}  // namespace nox
