#pragma once

#include "wizard/control.h"

namespace nox {

struct ProgressBarState {
  int Max = 100;
  int Position = 0;
};

// A picture's box on the window's panel, in pixels.
struct PictureBox {
  int left = 0, top = 0, width = 0, height = 0;
};

// The stay-on-top "Please wait..." window: its progress bar and its
// two-picture animation. The Qt view mirrors this state.
class TInstallProgress {
 public:
  bool Visible = false;
  int Left = 0, Top = 0;
  static constexpr int Width = 241, Height = 73;

  Control Title, Text;
  ProgressBarState ProgressBar;

  // The setup picture grows while the syringe shrinks, and back; both keep
  // their top-left corner.
  PictureBox SetupBmp, SyringeBmp;
  int AnimStep = +1;
  static constexpr int AnimInterval = 50;  // milliseconds

  void FormCreate();
  // Places the window in the bottom-right corner of the background window.
  void FormShow(int backgroundWidth, int backgroundHeight);
  // One tick of the animation timer, which runs whether or not the window
  // is visible.
  void AnimTimerTimer();
};

}  // namespace nox
