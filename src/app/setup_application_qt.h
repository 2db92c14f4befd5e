#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/setup_windows.h"
#include "session/session.h"
#include "wizard/main_win.h"

class QWidget;

namespace nox {

class AgreementWinView;
class BackgroundWinView;
class InstallProgressView;
class MainWinView;
class QtUserInterface;

// The setup program's main program once start-up is done: its four windows
// and the order in which it shows them.
class SetupApplication {
 public:
  SetupApplication(Session& session, QtUserInterface& ui);
  ~SetupApplication();

  // Runs as each window is made, before its create handler: a script and
  // the screenshots learn the windows here.
  std::function<void(const std::string& name, QWidget* window)> onWindowCreated;

  // Creates the windows in the order background, agreement, progress,
  // wizard; starts the run (a network run ends in there); shows the
  // agreement and then the wizard modally. Returns the exit code when the
  // program was not ended from inside.
  int Run();
  // The first step of Run: the four windows, each running its create
  // handler as it is made.
  void CreateWindows();

  TMainWin& Wizard() { return windows_.wizard; }
  TBackgroundWin& Background() { return windows_.background; }
  TAgreementWin& Agreement() { return windows_.agreement; }
  TInstallProgress& Progress() { return windows_.progress; }
  MainWinView* WizardView() { return wizardView_.get(); }

 private:
  void Refresh();

  Session& session_;
  QtUserInterface& ui_;
  SetupWindows windows_;
  std::unique_ptr<BackgroundWinView> backgroundView_;
  std::unique_ptr<AgreementWinView> agreementView_;
  std::unique_ptr<InstallProgressView> progressView_;
  std::unique_ptr<MainWinView> wizardView_;
};

}  // namespace nox
