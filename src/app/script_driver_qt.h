#pragma once

#include <string>
#include <vector>

#include "app/qt_user_interface_qt.h"
#include "app/script_player.h"

class QWidget;

namespace nox {

// Plays the user from a script: each command is taken when the program
// waits for the user, and acts on the real widgets.
class ScriptDriver : public UserWaits {
 public:
  explicit ScriptDriver(ScriptPlayer& player) : player_(player) {}

  // The windows whose controls commands address, by name, in search order.
  void AddWindow(const std::string& name, QWidget* window);

  void AtMessageBox(MessageDialog& box) override;
  void AtIdle(const std::string& where) override;

 private:
  [[noreturn]] void Mistake(const ScriptCommand& command, const std::string& why);
  // The visible, enabled control a command addresses; a mistake otherwise.
  QWidget* Control(const ScriptCommand& command);
  QWidget* Window(const std::string& name) const;
  void Perform(const ScriptCommand& command);

  ScriptPlayer& player_;
  std::vector<std::pair<std::string, QWidget*>> windows_;
};

}  // namespace nox
