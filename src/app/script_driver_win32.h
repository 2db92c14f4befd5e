#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "app/script_player.h"
#include "app/user_interface_win32.h"

namespace nox {

// Plays the user from a script on the real windows: each command is taken
// when the program waits for the user, and acts on the controls through
// their messages (BM_CLICK, WM_SETTEXT ...), as a user's mouse and keys
// would. The player ends the run when a command does not fit the moment or
// the script ran out.
class ScriptDriverWin32 : public UserWaitsWin32 {
 public:
  ScriptDriverWin32(ScriptPlayer& player, Win32UserInterface& ui);

  // The windows whose controls commands address, by name, in search order.
  void AddWindow(const std::string& name, HWND window);

  void AtMessageBox(MessageBoxWindow& box) override;
  void AtIdle(const std::string& where) override;

 private:
  [[noreturn]] void Mistake(const ScriptCommand& command, const std::string& why) {
    player_.Mistake(command, why);
  }
  // The visible, enabled control a command addresses; a mistake otherwise.
  HWND Control(const ScriptCommand& command, const std::string& name);
  HWND Window(const std::string& name) const;
  void Perform(const ScriptCommand& command);

  ScriptPlayer& player_;
  Win32UserInterface& ui_;
  std::vector<std::pair<std::string, HWND>> windows_;
};

}  // namespace nox
