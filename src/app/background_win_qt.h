#pragma once

#include <QWidget>
#include <map>
#include <string>

#include "app/background_win.h"

class QLabel;

namespace nox {

class UserInterface;

// The full-screen teal window behind the wizard, showing the logic's
// TBackgroundWin.
class BackgroundWinView : public QWidget {
  Q_OBJECT

 public:
  // applicationTitle is the caption of the abort question; it changes once
  // the wizard is created.
  BackgroundWinView(TBackgroundWin& model, UserInterface& ui,
                    const std::string& applicationTitle);

  // Runs the window's create handler for the screen the window is on.
  void FormCreate(const std::string& osName);
  // Copies the logic's state onto the widgets.
  void Sync();

  QLabel* Label(const char* name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TBackgroundWin& model_;
  UserInterface& ui_;
  const std::string& applicationTitle_;
  std::map<const LabelBox*, QLabel*> labels_;
};

}  // namespace nox
