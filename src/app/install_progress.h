#pragma once

#include "wizard/control.h"

namespace nox {

struct ProgressBarState {
  int Max = 100;
  int Position = 0;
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

  void FormCreate();
  // Places the window in the bottom-right corner of the background window.
  void FormShow(int backgroundWidth, int backgroundHeight);
};

}  // namespace nox
