#pragma once

#include <string>

#include "app/background_win.h"
#include "app/window_kit_win32.h"

namespace nox {

class UserInterface;

// The full-screen teal window behind the wizard, showing the logic's
// TBackgroundWin. Its labels are drawn on the window itself.
class BackgroundWinView : public WindowView {
 public:
  // applicationTitle is the caption of the abort question; it changes once
  // the wizard is created.
  BackgroundWinView(TBackgroundWin& model, UserInterface& ui, const std::string& applicationTitle);
  ~BackgroundWinView() override;

  // Runs the window's create handler for the screen.
  void FormCreate(const std::string& osName);
  // Copies the logic's state onto the window.
  void Sync();

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);

  TBackgroundWin& model_;
  UserInterface& ui_;
  const std::string& applicationTitle_;
  HFONT titleFont_, versionFont_, copyrightFont_;
  std::string shownCaption_;
};

}  // namespace nox
