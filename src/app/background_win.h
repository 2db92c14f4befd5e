#pragma once

#include <functional>
#include <string>

namespace nox {

class UserInterface;

// A label of a window: its text and its box in pixels.
struct LabelBox {
  std::string text;
  int left = 0, top = 0, width = 0, height = 0;
};

// The full-screen window behind the wizard, as the logic sets it and the
// view shows it. It is the application's main window: closing it ends the
// program once the user confirms.
class TBackgroundWin {
 public:
  bool Visible = false;
  std::string Caption;
  int Left = 0, Top = 0, Width = 0, Height = 0;

  // Title2 is the black shadow of Title1, drawn behind it.
  LabelBox Title1, Title2, ProdVersion, ProdCopyright;
  static constexpr int ShadowDx = 6, ShadowDy = 7;

  // Labels size themselves to their text: the view measures a label in its
  // font whenever the logic has set its text.
  std::function<void(LabelBox&)> AutoSize;

  void FormCreate(const std::string& osName, int screenWidth, int screenHeight);
  // A close request: asks whether to abort; Yes ends the program at once.
  // Returns false when the window stays.
  bool FormClose(UserInterface& ui, const std::string& applicationTitle);
};

// The abort question of the background window, with its blank before the
// question mark.
inline constexpr const char* kBackgroundAbortQuestion = "Do you want to abort installation ?";
inline constexpr const char* kCopyrightNotice = "NOXWALL \xA9 1995-1998 Korvane Software";

}  // namespace nox
