#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "platform/user_interface.h"

class QLabel;
class QPushButton;

namespace nox {

// A message box of one kind with exactly the buttons asked for, in that
// order, the first being the default. Each button's object name is its
// answer's name ("OK", "Abort", ...). Closing the box without a button
// answers Close; Esc presses Cancel when the box has it, and OK on a box
// that has nothing else.
class MessageDialog : public QDialog {
  Q_OBJECT

 public:
  MessageDialog(MessageKind kind, const std::string& caption, const std::string& text,
                const std::vector<Button>& buttons, QWidget* parent = nullptr);

  MessageKind Kind() const { return kind_; }
  const std::vector<Button>& Buttons() const { return buttons_; }
  // The text as the logic gave it (code page 1252).
  const std::string& Text() const { return text_; }
  // The button of an answer, or nullptr when the box does not offer it.
  QPushButton* ButtonFor(Button answer) const;
  // The answer once the box is finished.
  Button Answer() const { return answer_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  MessageKind kind_;
  std::string text_;
  std::vector<Button> buttons_;
  std::vector<QPushButton*> pushButtons_;
  Button answer_ = Button::Close;
};

}  // namespace nox
