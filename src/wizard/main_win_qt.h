#pragma once

#include <QDialog>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "wizard/main_win.h"

class QAbstractButton;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace nox {

class QtUserInterface;

// The wizard window: widgets named as TMainWin's controls, the logic's
// state copied onto them whenever events run, and the user's input passed
// back to the logic and its handlers. Enter is Next, Esc the abort
// question, the close box FormClose.
class MainWinView : public QDialog {
  Q_OBJECT

 public:
  MainWinView(TMainWin& model, QtUserInterface& ui);

  // Runs the window's create handler (which checks the system and sets up
  // the first page), then shows its state.
  void FormCreate();
  void Sync();

  // Runs a handler of the logic; an error it raises is shown in an error
  // box and ends only that handler (false then).
  bool RunHandler(const std::function<void()>& handler);

  // The widget of a control, or nullptr.
  QWidget* Widget(const std::string& controlName) const;
  // What the window shows, in short: the page, its visible controls and
  // the caption of Next. Each new look is worth a screenshot.
  std::string Look() const;
  // The radio button of an item of InstallType.
  QRadioButton* InstallTypeItem(int index) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void Build();
  void Wire();
  void SyncControl(const std::string& name, const Control& control);
  // Tells the logic the size of the whole window once the window system
  // gives the frame's size (some only once the window is shown), and lets
  // it place the window again; true when the size changed.
  bool FitFrame();
  // Puts the window's frame where the logic places it, around a client
  // area of the layout's size.
  void Place();
  void MinimizeApplication();

  TMainWin& model_;
  QtUserInterface& ui_;
  std::map<std::string, QWidget*> widgets_;
  QGroupBox* installType_ = nullptr;
  QRadioButton* installTypeItems_[2] = {nullptr, nullptr};
  QPlainTextEdit* txt_ = nullptr;
  unsigned shownFocusRequests_ = 0;
  std::optional<QPoint> placed_;  // where the window was last put for the logic
  bool syncing_ = false;
  bool minimizing_ = false;
};

}  // namespace nox
