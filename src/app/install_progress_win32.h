#pragma once

#include "app/install_progress.h"
#include "app/pictures_win32.h"
#include "app/window_kit_win32.h"

namespace nox {

class TBackgroundWin;

// The stay-on-top "Please wait..." window, showing the logic's
// TInstallProgress; its animation timer ticks every 50 milliseconds from
// creation on.
class InstallProgressView : public WindowView {
 public:
  InstallProgressView(TInstallProgress& model, const TBackgroundWin& background, HWND owner);
  ~InstallProgressView() override;

  // Runs the create handler and starts the animation timer.
  void FormCreate();
  void Sync();

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  void AnimTimerTimer();

  TInstallProgress& model_;
  const TBackgroundWin& background_;
  Picture setup_, syringe_;
  HFONT titleFont_, textFont_;
  HWND progressBar_;
  ProgressBarState shownBar_{-1, -1};
};

}  // namespace nox
