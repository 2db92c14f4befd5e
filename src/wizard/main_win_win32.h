#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/pictures_win32.h"
#include "app/window_kit_win32.h"
#include "wizard/main_win.h"

namespace nox {

class Win32UserInterface;

// The wizard window: controls named as TMainWin's, the logic's state
// copied onto them whenever messages run, and the user's input passed back
// to the logic and its handlers. Enter is Next, Esc the abort question, the
// close box FormClose.
class MainWinView : public WindowView {
 public:
  MainWinView(TMainWin& model, Win32UserInterface& ui, HWND owner);

  // Runs the window's create handler (which checks the system and sets up
  // the first page), then shows its state.
  void FormCreate();
  void Sync();

  // Runs a handler of the logic; an error it raises is shown in an error
  // box and ends only that handler (false then).
  bool RunHandler(const std::function<void()>& handler);

  // The control of a name (InstallType_Item0 and _Item1 included), or nullptr.
  HWND Control(const std::string& name) const;
  // What the window shows, in short: the page, its visible controls and
  // the caption of Next. Each new look is worth a screenshot.
  std::string Look() const;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Build();
  void SyncControl(const std::string& name, const nox::Control& control);
  // Puts the window's frame where the logic places it, around a client
  // area of the layout's size.
  void Place();
  void OnCommand(int id, int code);
  void OnMinimized();
  HBRUSH ColourOf(HWND control, HDC dc);

  TMainWin& model_;
  Win32UserInterface& ui_;
  Picture picture_;
  std::map<std::string, HWND> controls_;
  HBRUSH blue_;
  unsigned shownFocusRequests_ = 0;
  bool placed_ = false;
  int placedLeft_ = 0, placedTop_ = 0;
  bool syncing_ = false;
  bool minimizing_ = false;
};

}  // namespace nox
