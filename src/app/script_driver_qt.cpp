/*
 * Carries out script commands on the Qt widgets. The ScriptPlayer supplies each command:
 * NextAnswer when a MessageDialog opens, and NextAction when the program waits at idle.
 * AtMessageBox and AtIdle then click, type or close through the widgets' own functions, so the
 * program reacts as it would to a user. Controls are found by object name across the windows given
 * to AddWindow, in that order. Every failed check goes to Mistake, which does not return.
 */
#include "app/script_driver_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/ansi_text_qt.h"
#include "app/message_dialog_qt.h"

namespace nox {

namespace {

using Verb = ScriptCommand::Verb;

}  // namespace

void ScriptDriver::AddWindow(const std::string& name, QWidget* window) {
  windows_.emplace_back(name, window);
}

void ScriptDriver::Mistake(const ScriptCommand& command, const std::string& why) {
  // The reason arrives in UTF-8 and is passed to the player in the ANSI code page.
  player_.Mistake(command, AnsiFromUtf8(why));
}

void ScriptDriver::AtMessageBox(MessageDialog& box) {
  const ScriptCommand& command = player_.NextAnswer(box.Text());
  // Answering Close closes the box instead of clicking one of its buttons.
  if (command.answer == Button::Close) {
    box.close();
    return;
  }
  QPushButton* button = box.ButtonFor(command.answer);
  // Mistake does not return, so a missing button never reaches click.
  if (button == nullptr) Mistake(command, "the message box has no such button");
  button->click();
}

void ScriptDriver::AtIdle(const std::string& where) { Perform(player_.NextAction(where)); }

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
    // findChild searches all descendants by object name. The first window holding the name wins,
    // even when a later window has a visible match.
    found = window->findChild<QWidget*>(name);
    if (found != nullptr) break;
  }
  if (found == nullptr) Mistake(command, "there is no control " + command.target);
  if (!found->isVisible()) Mistake(command, command.target + " is hidden");
  if (!found->isEnabled()) Mistake(command, command.target + " is disabled");
  QWidget* modal = QApplication::activeModalWidget();
  // While a modal window is up, only controls inside it may be used, as a user could not reach the
  // others.
  if (modal != nullptr && found->window() != modal) {
    Mistake(command, command.target + " is behind the modal window " +
                         modal->objectName().toStdString());
  }
  return found;
}

void ScriptDriver::Perform(const ScriptCommand& command) {
  switch (command.verb) {
    case Verb::Answer:
      // An answer fits only while a box is open. Mistake does not return, so this case never falls
      // into the media cases.
      Mistake(command, "no message box is open");
    case Verb::Insert:
    case Verb::Eject:
      // Media commands go to the player, which handles them without touching any widget.
      player_.ChangeMedium(command);
      return;
    case Verb::Close: {
      QWidget* window = Window(command.target);
      if (window == nullptr || !window->isVisible()) Mistake(command, command.target + " is not shown");
      window->close();
      return;
    }
    case Verb::Click: {
      // Any QAbstractButton qualifies, so check boxes and radio buttons can be clicked too.
      auto* button = qobject_cast<QAbstractButton*>(Control(command));
      if (button == nullptr) Mistake(command, command.target + " is not a button");
      button->click();
      return;
    }
    case Verb::Set: {
      auto* edit = qobject_cast<QLineEdit*>(Control(command));
      if (edit == nullptr || edit->isReadOnly()) Mistake(command, command.target + " is not an edit box");
      // Focus comes first, as a user would click into the box before typing.
      edit->setFocus();
      edit->setText(QString::fromStdString(command.text));
      return;
    }
    case Verb::Check:
    case Verb::Uncheck: {
      auto* box = qobject_cast<QAbstractButton*>(Control(command));
      if (box == nullptr || !box->isCheckable()) Mistake(command, command.target + " cannot be checked");
      const bool wanted = command.verb == Verb::Check;
      // Unchecking a radio button is refused, since its choice is moved only by checking another
      // button.
      if (!wanted && qobject_cast<QRadioButton*>(box) != nullptr) {
        Mistake(command, command.target + " is a radio button: check another one instead");
      }
      // A click rather than setChecked, so the widget's click and toggle handlers run. Nothing
      // happens when the state already matches.
      if (box->isChecked() != wanted) box->click();
      return;
    }
    case Verb::Select: {
      auto* group = qobject_cast<QGroupBox*>(Control(command));
      if (group == nullptr) Mistake(command, command.target + " is not a radio group");
      // Only radio buttons that are direct children of the group count, in the order findChildren
      // gives them, starting from index 0.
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
