#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/window_kit_win32.h"
#include "platform/user_interface.h"

namespace nox {

// A message box of one kind with exactly the buttons asked for, in that
// order, the first being the default: the system's message box offers no
// OK with Abort, so the program draws its own. Buttons carry the system's
// identifiers (IDOK, IDABORT ...). Closing the box without a button answers
// Close; Esc presses Cancel when the box has it, and OK on a box that has
// nothing else.
class MessageBoxWindow : public WindowView {
 public:
  MessageBoxWindow(MessageKind kind, const std::string& caption, const std::string& text,
                   const std::vector<Button>& buttons, HWND owner);

  MessageKind Kind() const { return kind_; }
  const std::string& Caption() const { return caption_; }
  const std::string& Text() const { return text_; }
  // The button of an answer, or nullptr when the box does not offer it.
  HWND ButtonFor(Button answer) const;
  bool Finished() const { return finished_; }
  Button Answer() const { return answer_; }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Finish(Button answer);

  MessageKind kind_;
  std::string caption_, text_;
  std::vector<Button> buttons_;
  std::vector<HWND> pushButtons_;
  bool finished_ = false;
  Button answer_ = Button::Close;
};

// The window class of the boxes and the identifier of their text.
inline constexpr const char* kMessageBoxClass = "NoxMessageBox";
inline constexpr int kMessageTextId = 101;

// The system's identifier of a message box button.
int ButtonId(Button button);

}  // namespace nox
