/*
 * Carries out script commands on the Win32 windows by sending them the messages a user's actions
 * would cause, such as BM_CLICK, WM_SETTEXT and WM_CLOSE. The ScriptPlayer hands the next command
 * to AtMessageBox when a MessageBoxWindow opens, and to AtIdle when the program waits. Control
 * turns a control name into a handle through ControlIdOf for each window given to AddWindow. It
 * then checks that the control is shown, enabled and not behind a modal window, and any failed
 * check is reported through Mistake.
 */
#include "app/script_driver_win32.h"

#include "app/control_ids_win32.h"
#include "app/message_box_win32.h"
#include "app/window_kit_win32.h"
#include "platform/ansi_string.h"

namespace nox {

namespace {

using Verb = ScriptCommand::Verb;

std::string ClassOf(HWND control) {
  char name[32] = {};
  GetClassNameA(control, name, sizeof name);
  // Class names are upper-cased so that "Button" and "BUTTON" compare alike. The buffer holds at
  // most 31 characters.
  return UpperAscii(name);
}

// BS_TYPEMASK keeps only the style bits that say which kind of button this is, dropping flags such
// as alignment.
LONG ButtonType(HWND control) { return GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK; }

bool IsPushButton(HWND control) {
  // Both the plain and the default push button count.
  return ClassOf(control) == "BUTTON" &&
         (ButtonType(control) == BS_PUSHBUTTON || ButtonType(control) == BS_DEFPUSHBUTTON);
}

bool IsCheckable(HWND control) {
  const LONG type = ButtonType(control);
  return ClassOf(control) == "BUTTON" &&
         (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

bool IsRadio(HWND control) {
  // Only the style is looked at, so callers first check the class through IsCheckable.
  return ButtonType(control) == BS_RADIOBUTTON || ButtonType(control) == BS_AUTORADIOBUTTON;
}

}  // namespace

ScriptDriverWin32::ScriptDriverWin32(ScriptPlayer& player, Win32UserInterface& ui)
    : player_(player), ui_(ui) {}

void ScriptDriverWin32::AddWindow(const std::string& name, HWND window) {
  windows_.emplace_back(name, window);
}

void ScriptDriverWin32::AtMessageBox(MessageBoxWindow& box) {
  const ScriptCommand& command = player_.NextAnswer(box.Text());
  if (command.answer == Button::Close) {
    // Close sends WM_CLOSE to the box instead of clicking one of its buttons.
    SendMessageA(box.Handle(), WM_CLOSE, 0, 0);
    return;
  }
  HWND button = box.ButtonFor(command.answer);
  if (button == nullptr) Mistake(command, "the message box has no such button");
  // BM_CLICK makes the button act as if pressed, so it sends its notification to the box.
  SendMessageA(button, BM_CLICK, 0, 0);
}

void ScriptDriverWin32::AtIdle(const std::string& where) { Perform(player_.NextAction(where)); }

HWND ScriptDriverWin32::Window(const std::string& name) const {
  for (const auto& [windowName, window] : windows_) {
    if (windowName == name) return window;
  }
  return nullptr;
}

HWND ScriptDriverWin32::Control(const ScriptCommand& command, const std::string& name) {
  HWND found = nullptr;
  for (const auto& [windowName, window] : windows_) {
    // ControlIdOf gives the dialog id a window uses for the name, or 0 for none. The first window
    // that knows the name is the one searched, even when GetDlgItem finds no control there.
    if (int id = ControlIdOf(windowName, name); id != 0) {
      found = GetDlgItem(window, id);
      break;
    }
  }
  if (found == nullptr) Mistake(command, "there is no control " + name);
  if (!IsWindowVisible(found)) Mistake(command, name + " is hidden");
  if (!IsWindowEnabled(found)) Mistake(command, name + " is disabled");
  HWND modal = ui_.ModalWindow();
  // GA_ROOT gives the control's top-level window. A control outside the modal window is one a user
  // could not reach.
  if (modal != nullptr && GetAncestor(found, GA_ROOT) != modal) {
    char modalName[64] = {};
    // The message names the modal window by its class.
    GetClassNameA(modal, modalName, sizeof modalName);
    Mistake(command, name + " is behind the modal window " + modalName);
  }
  return found;
}

void ScriptDriverWin32::Perform(const ScriptCommand& command) {
  switch (command.verb) {
    case Verb::Answer:
      Mistake(command, "no message box is open");
    case Verb::Insert:
    case Verb::Eject:
      player_.ChangeMedium(command);
      return;
    case Verb::Close: {
      HWND window = Window(command.target);
      if (window == nullptr || !IsWindowVisible(window)) Mistake(command, command.target + " is not shown");
      SendMessageA(window, WM_CLOSE, 0, 0);
      return;
    }
    case Verb::Click: {
      HWND button = Control(command, command.target);
      // Checkable buttons may be clicked as well as push buttons.
      if (!IsPushButton(button) && !IsCheckable(button)) Mistake(command, command.target + " is not a button");
      SendMessageA(button, BM_CLICK, 0, 0);
      return;
    }
    case Verb::Set: {
      HWND edit = Control(command, command.target);
      if (ClassOf(edit) != "EDIT" || (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0) {
        Mistake(command, command.target + " is not an edit box");
      }
      SetFocus(edit);
      // As typing does, the text stops at the box's limit.
      std::string text = AnsiFromUtf8(command.text);
      const auto limit = static_cast<std::size_t>(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0));
      if (text.size() > limit) text.resize(limit);
      SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      return;
    }
    case Verb::Check:
    case Verb::Uncheck: {
      HWND box = Control(command, command.target);
      if (!IsCheckable(box)) Mistake(command, command.target + " cannot be checked");
      const bool wanted = command.verb == Verb::Check;
      if (!wanted && IsRadio(box)) {
        Mistake(command, command.target + " is a radio button: check another one instead");
      }
      // Only BST_CHECKED counts as checked, so check clicks a box that is in the indeterminate
      // state.
      const bool checked = SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
      // BM_CLICK toggles the box, so it is sent only when the state differs from the one wanted.
      if (checked != wanted) SendMessageA(box, BM_CLICK, 0, 0);
      return;
    }
    case Verb::Select: {
      HWND group = Control(command, command.target);
      if (ClassOf(group) != "BUTTON" || ButtonType(group) != BS_GROUPBOX) {
        Mistake(command, command.target + " is not a radio group");
      }
      // Items are named after their group: group "Mode" with index 2 gives "Mode_Item2".
      const std::string itemName = command.target + "_Item" + std::to_string(command.index);
      HWND item = nullptr;
      for (const auto& [windowName, window] : windows_) {
        // Every window is searched without stopping, so when several windows know the name, the
        // last one's item is used.
        if (int id = ControlIdOf(windowName, itemName); id != 0) item = GetDlgItem(window, id);
      }
      if (item == nullptr) Mistake(command, command.target + " has no item " + std::to_string(command.index));
      if (!IsWindowVisible(item) || !IsWindowEnabled(item)) {
        Mistake(command, command.target + " item " + std::to_string(command.index) + " is not available");
      }
      // An item that is already checked is left alone.
      if (SendMessageA(item, BM_GETCHECK, 0, 0) != BST_CHECKED) SendMessageA(item, BM_CLICK, 0, 0);
      return;
    }
  }
}

}  // namespace nox
