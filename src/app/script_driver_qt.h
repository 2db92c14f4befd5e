#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/journal.h"
#include "app/qt_user_interface_qt.h"
#include "app/script.h"

class QWidget;

namespace nox {

// Plays the user from a script: each command is taken when the program
// waits for the user, and acts on the real widgets. A command that does not
// fit the moment ends the run with exit code 4; running out of commands
// while the program waits ends it with exit code 3.
class ScriptDriver : public UserWaits {
 public:
  static constexpr int kExitScriptEnded = 3;
  static constexpr int kExitScriptMistake = 4;

  // Changes a removable medium: a host directory is inserted into a drive,
  // or (nullopt) the drive's medium is ejected. Returns an error text, or
  // an empty one on success.
  using MediaChanger =
      std::function<std::string(char drive, const std::optional<std::filesystem::path>& hostDir)>;

  // A relative host directory of `insert` is taken from baseDir (the
  // machine's directory).
  ScriptDriver(std::vector<ScriptCommand> commands, QtUserInterface& ui, Journal& journal,
               MediaChanger media, std::filesystem::path baseDir);

  // The windows whose controls commands address, by name, in search order.
  void AddWindow(const std::string& name, QWidget* window);

  void AtMessageBox(MessageDialog& box) override;
  void AtIdle(const std::string& where) override;

 private:
  const ScriptCommand* Next();
  [[noreturn]] void OutOfCommands(const std::string& waitingFor);
  [[noreturn]] void Mistake(const ScriptCommand& command, const std::string& why);
  void ChangeMedium(const ScriptCommand& command);
  // The visible, enabled control a command addresses; a mistake otherwise.
  QWidget* Control(const ScriptCommand& command);
  QWidget* Window(const std::string& name) const;
  void Perform(const ScriptCommand& command);

  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  QtUserInterface& ui_;
  Journal& journal_;
  MediaChanger media_;
  std::filesystem::path baseDir_;
  std::vector<std::pair<std::string, QWidget*>> windows_;
};

}  // namespace nox
