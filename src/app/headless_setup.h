#pragma once

#include <string>
#include <vector>

#include "app/headless_user_interface.h"
#include "app/script_player.h"
#include "app/setup_windows.h"
#include "session/session.h"
#include "wizard/main_win.h"
#include "wizard/main_win_controls.h"

namespace nox {

// The setup program without a screen: its four windows as their logic
// alone, shown in the order the windowed program shows them, and the user
// played by a script at the level of the windows' handlers. A command
// calls what the windowed program's control calls, and is refused where it
// refuses it (a control that is missing, hidden, disabled or behind the
// modal window).
class HeadlessSetup : public HeadlessWaits {
 public:
  HeadlessSetup(Session& session, HeadlessUserInterface& ui, ScriptPlayer& player);

  // Creates the windows in the order background, agreement, progress,
  // wizard; starts the run (a network run ends in there); shows the
  // agreement and then the wizard modally. Returns the exit code when the
  // program was not ended from inside.
  int Run(int screenWidth, int screenHeight);

  Button AtMessageBox(const HeadlessBox& box) override;
  void AtIdle(const std::string& where) override;

 private:
  // A control that a command names, as the windowed program has it.
  struct Found {
    const char* window;
    ControlKind kind;
    bool visible;
    bool enabled;
    const MainWinControl* wizard = nullptr;  // a control of the wizard's table
    int item = -1;                            // an item of InstallType
  };

  // The visible, enabled control a command addresses; a mistake otherwise.
  Found ControlFor(const ScriptCommand& command);
  bool Find(const std::string& name, Found& found);
  void Click(const Found& control, const ScriptCommand& command);
  void Close(const ScriptCommand& command);
  void Perform(const ScriptCommand& command);
  bool RunHandler(const std::function<void()>& handler) { return RunWizardHandler(windows_.wizard, handler); }

  Session& session_;
  HeadlessUserInterface& ui_;
  ScriptPlayer& player_;
  SetupWindows windows_;
  bool agreed_ = false;
};

// A whole run without a screen on the machine, with the user played by the
// script: start-up as the program was started (exe, its DOS path, with its
// own parameters in code page 1252), the windows, and the end of the run
// with its exit code. Never returns.
[[noreturn]] void RunHeadless(Machine& machine, Journal& journal, ScriptPlayer& player, const std::string& exe,
                              std::vector<std::string> parameters, int screenWidth, int screenHeight);

}  // namespace nox
