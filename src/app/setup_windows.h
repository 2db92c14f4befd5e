#pragma once

#include "app/agreement_win.h"
#include "app/background_win.h"
#include "app/install_progress.h"
#include "session/session.h"
#include "wizard/main_win.h"

namespace nox {

// The program's four windows as the logic has them, made for one run and
// wired to each other: the wizard shows the progress window and hides the
// background window. Each user interface puts its views over them.
struct SetupWindows {
  explicit SetupWindows(Session& session) : wizard(session) {
    wizard.InstallProgress = &progress;
    wizard.BackgroundWin = &background;
  }
  SetupWindows(const SetupWindows&) = delete;
  SetupWindows& operator=(const SetupWindows&) = delete;

  TBackgroundWin background;
  TAgreementWin agreement;
  TInstallProgress progress;
  TMainWin wizard;
};

}  // namespace nox
