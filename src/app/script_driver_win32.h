#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/script.h"
#include "app/user_interface_win32.h"
#include "session/journal.h"

namespace nox {

// Plays the user from a script: each command is taken when the program
// waits for the user, and acts on the real controls through their
// messages (BM_CLICK, WM_SETTEXT ...), as a user's mouse and keys would. A
// command that does not fit the moment ends the run with exit code 4;
// running out of commands while the program waits ends it with exit code 3.
class ScriptDriverWin32 : public UserWaitsWin32 {
 public:
  static constexpr int kExitScriptEnded = 3;
  static constexpr int kExitScriptMistake = 4;

  // Changes a removable medium: a directory is inserted into a drive, or
  // (nullopt) the drive's medium is ejected. Returns an error text, or an
  // empty one on success.
  using MediaChanger =
      std::function<std::string(char drive, const std::optional<std::filesystem::path>& dir)>;

  ScriptDriverWin32(std::vector<ScriptCommand> commands, Win32UserInterface& ui, Journal& journal,
                    MediaChanger media);

  // The windows whose controls commands address, by name, in search order.
  void AddWindow(const std::string& name, HWND window);

  void AtMessageBox(MessageBoxWindow& box) override;
  void AtIdle(const std::string& where) override;

 private:
  const ScriptCommand* Next();
  [[noreturn]] void OutOfCommands(const std::string& waitingFor);
  [[noreturn]] void Mistake(const ScriptCommand& command, const std::string& why);
  void ChangeMedium(const ScriptCommand& command);
  // The visible, enabled control a command addresses; a mistake otherwise.
  HWND Control(const ScriptCommand& command, const std::string& name);
  HWND Window(const std::string& name) const;
  void Perform(const ScriptCommand& command);

  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  Win32UserInterface& ui_;
  Journal& journal_;
  MediaChanger media_;
  std::vector<std::pair<std::string, HWND>> windows_;
};

}  // namespace nox
