#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/script_player.h"
#include "app/setup_windows.h"
#include "session/session.h"
#include "wizard/main_win.h"

namespace nox {

class AgreementWinView;
class BackgroundWinView;
class InstallProgressView;
class MainWinView;
class Win32UserInterface;

// The setup program's main program once start-up is done, with its four
// windows in plain Win32, and the order in which it shows them.
class SetupApplicationWin32 {
 public:
  SetupApplicationWin32(Session& session, Win32UserInterface& ui);
  ~SetupApplicationWin32();

  // Runs as each window is made, before its create handler: a script and
  // the screenshots learn the windows here.
  std::function<void(const std::string& name, HWND window)> onWindowCreated;

  // Creates the windows in the order background, agreement, progress,
  // wizard; starts the run (a network run ends in there); shows the
  // agreement and then the wizard modally. Returns the exit code when the
  // program was not ended from inside.
  int Run();
  void CreateWindows();

  TMainWin& Wizard() { return windows_.wizard; }
  MainWinView* WizardView() { return wizardView_.get(); }

 private:
  void Refresh();

  Session& session_;
  Win32UserInterface& ui_;
  SetupWindows windows_;
  std::unique_ptr<BackgroundWinView> backgroundView_;
  std::unique_ptr<AgreementWinView> agreementView_;
  std::unique_ptr<InstallProgressView> progressView_;
  std::unique_ptr<MainWinView> wizardView_;
};

// A whole run with the windows on the screen: start-up as the program was
// started (exe, its DOS path, with its own parameters in code page 1252),
// the windows, and the end of the run with its exit code. A script, when
// given, plays the user on the real windows; screenshots, when asked for,
// are PNG files of each window, page and box as it appears. Never returns.
[[noreturn]] void RunWindowed(Machine& machine, Journal& journal, ScriptPlayer* player,
                              const std::optional<std::filesystem::path>& screenshots,
                              const std::string& exe, std::vector<std::string> parameters);

}  // namespace nox
