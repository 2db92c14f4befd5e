#include "app/script_driver_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "app/ansi_text_qt.h"
#include "app/message_dialog_qt.h"

namespace nox {

namespace {

using Verb = ScriptCommand::Verb;

std::string BoxText(const MessageDialog& box) {
  auto* text = box.findChild<QLabel*>("Text");
  return text ? text->text().toStdString() : std::string();
}

}  // namespace

ScriptDriver::ScriptDriver(std::vector<ScriptCommand> commands, QtUserInterface& ui,
                           Journal& journal, MediaChanger media, std::filesystem::path baseDir)
    : commands_(std::move(commands)),
      ui_(ui),
      journal_(journal),
      media_(std::move(media)),
      baseDir_(std::move(baseDir)) {}

void ScriptDriver::AddWindow(const std::string& name, QWidget* window) {
  windows_.emplace_back(name, window);
}

const ScriptCommand* ScriptDriver::Next() {
  if (next_ >= commands_.size()) return nullptr;
  const ScriptCommand& command = commands_[next_++];
  journal_.Event("command", {{"line", static_cast<long long>(command.line)},
                             {"command", AnsiFromUtf8(command.source)}});
  return &command;
}

void ScriptDriver::OutOfCommands(const std::string& waitingFor) {
  std::string why = "the script has no command left while " + waitingFor;
  std::fprintf(stderr, "noxwall-setup: %s\n", why.c_str());
  journal_.Event("script", {{"error", AnsiFromUtf8(why)}});
  ui_.Exit(kExitScriptEnded);
}

void ScriptDriver::Mistake(const ScriptCommand& command, const std::string& why) {
  std::fprintf(stderr, "noxwall-setup: script line %d: %s: %s\n", command.line,
               command.source.c_str(), why.c_str());
  journal_.Event("script", {{"line", static_cast<long long>(command.line)},
                            {"command", AnsiFromUtf8(command.source)},
                            {"error", AnsiFromUtf8(why)}});
  ui_.Exit(kExitScriptMistake);
}

void ScriptDriver::ChangeMedium(const ScriptCommand& command) {
  std::optional<std::filesystem::path> hostDir;
  if (command.verb == Verb::Insert) hostDir = baseDir_ / command.text;
  std::string error = media_(command.drive, hostDir);
  if (!error.empty()) Mistake(command, error);
}

void ScriptDriver::AtMessageBox(MessageDialog& box) {
  const std::string waiting = "a message box waits for an answer: \"" + BoxText(box) + "\"";
  for (;;) {
    const ScriptCommand* command = Next();
    if (command == nullptr) OutOfCommands(waiting);
    if (command->IsMediaCommand()) {
      ChangeMedium(*command);
      continue;
    }
    if (command->verb != Verb::Answer) Mistake(*command, "a message box is open; " + waiting);
    if (command->answer == Button::Close) {
      box.close();
      return;
    }
    QPushButton* button = box.ButtonFor(command->answer);
    if (button == nullptr) Mistake(*command, "the message box has no such button");
    button->click();
    return;
  }
}

void ScriptDriver::AtIdle(const std::string& where) {
  const ScriptCommand* command = Next();
  if (command == nullptr) OutOfCommands("the program waits for the user (" + where + ")");
  Perform(*command);
}

QWidget* ScriptDriver::Window(const std::string& name) const {
  for (const auto& [windowName, window] : windows_) {
    if (windowName == name) return window;
  }
  return nullptr;
}

QWidget* ScriptDriver::Control(const ScriptCommand& command) {
  const QString name = QString::fromStdString(command.target);
  QWidget* found = nullptr;
  for (const auto& [windowName, window] : windows_) {
    found = window->findChild<QWidget*>(name);
    if (found != nullptr) break;
  }
  if (found == nullptr) Mistake(command, "there is no control " + command.target);
  if (!found->isVisible()) Mistake(command, command.target + " is hidden");
  if (!found->isEnabled()) Mistake(command, command.target + " is disabled");
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && found->window() != modal) {
    Mistake(command, command.target + " is behind the modal window " +
                         modal->objectName().toStdString());
  }
  return found;
}

void ScriptDriver::Perform(const ScriptCommand& command) {
  switch (command.verb) {
    case Verb::Answer:
      Mistake(command, "no message box is open");
    case Verb::Insert:
    case Verb::Eject:
      ChangeMedium(command);
      return;
    case Verb::Close: {
      QWidget* window = Window(command.target);
      if (window == nullptr || !window->isVisible()) Mistake(command, command.target + " is not shown");
      window->close();
      return;
    }
    case Verb::Click: {
      auto* button = qobject_cast<QAbstractButton*>(Control(command));
      if (button == nullptr) Mistake(command, command.target + " is not a button");
      button->click();
      return;
    }
    case Verb::Set: {
      auto* edit = qobject_cast<QLineEdit*>(Control(command));
      if (edit == nullptr || edit->isReadOnly()) Mistake(command, command.target + " is not an edit box");
      edit->setFocus();
      edit->setText(QString::fromStdString(command.text));
      return;
    }
    case Verb::Check:
    case Verb::Uncheck: {
      auto* box = qobject_cast<QAbstractButton*>(Control(command));
      if (box == nullptr || !box->isCheckable()) Mistake(command, command.target + " cannot be checked");
      const bool wanted = command.verb == Verb::Check;
      if (!wanted && qobject_cast<QRadioButton*>(box) != nullptr) {
        Mistake(command, command.target + " is a radio button: check another one instead");
      }
      if (box->isChecked() != wanted) box->click();
      return;
    }
    case Verb::Select: {
      auto* group = qobject_cast<QGroupBox*>(Control(command));
      if (group == nullptr) Mistake(command, command.target + " is not a radio group");
      auto items = group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
      if (command.index >= items.size()) {
        Mistake(command, command.target + " has no item " + std::to_string(command.index));
      }
      QRadioButton* item = items[command.index];
      if (!item->isVisible() || !item->isEnabled()) {
        Mistake(command, command.target + " item " + std::to_string(command.index) + " is not available");
      }
      if (!item->isChecked()) item->click();
      return;
    }
  }
}

}  // namespace nox
