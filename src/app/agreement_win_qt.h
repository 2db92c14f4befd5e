#pragma once

#include <QDialog>

#include "app/agreement_win.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nox {

class UserInterface;

// The licence agreement window, showing the logic's TAgreementWin. Enter
// agrees; Esc and the close box are "I Don't Agree" and end the program.
class AgreementWinView : public QDialog {
  Q_OBJECT

 public:
  AgreementWinView(TAgreementWin& model, UserInterface& ui);

  // Runs the window's create handler and centres the window on the screen.
  void FormCreate();
  void Sync();

  QPushButton* AgreeBut() const { return agree_; }
  QPushButton* DontAgreeBut() const { return dontAgree_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  TAgreementWin& model_;
  UserInterface& ui_;
  QLabel* attention_;
  QPlainTextEdit* memo_;
  QPushButton* agree_;
  QPushButton* dontAgree_;
};

}  // namespace nox
