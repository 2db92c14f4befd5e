#include "wizard/main_win.h"

namespace nox {

namespace {

constexpr std::uint8_t kWelcomeStep = 0;
constexpr std::uint8_t kDirectoryStep = 1;
constexpr std::uint8_t kOptionsStep = 4;
constexpr std::uint8_t kConfirmationStep = 5;
constexpr int kTypicalInstallation = 0;

}  // namespace

void TMainWin::Forward_ButClick() {
  // The installation disables the button; a click that still arrives must
  // not start a second run.
  if (!Forward_But.enabled) return;
  if (LeaveStep(CurrentStep)) {
    if (CurrentStep == kWelcomeStep && InstallType.itemIndex == kTypicalInstallation) {
      // A typical installation keeps a single vaccination file and goes
      // straight to the confirmation.
      SingleSecureClick();
      CurrentStep = kOptionsStep;
    }
    if (CurrentStep >= kConfirmationStep) {
      RunInstallation();
      return;
    }
    ++CurrentStep;
  }
  EnterStep(CurrentStep);
}

void TMainWin::Back_ButClick() {
  if (!Back_But.enabled || CurrentStep == kWelcomeStep) return;
  // The checks may speak, but going back is never refused.
  if (!LeaveStep(CurrentStep)) HideStepControls(CurrentStep);
  --CurrentStep;
  EnterStep(CurrentStep);
}

void TMainWin::Abort_ButClick() {
  if (!AskAbort()) return;
  // Leaving the directory page removes the directory the page made, but its
  // check makes the chosen one again: an abandoned run leaves neither behind
  // while it is empty.
  LeaveStep(CurrentStep);
  if (CurrentStep == kDirectoryStep && !CheckCreatedDir.empty()) {
    session.machine.Files().RemoveDir(CheckCreatedDir);
  }
  session.ui.EndProgram();
}

void TMainWin::SingleSecureClick() {
  SingleSecure.checked = true;
  DoubleSecure.checked = false;
  SecondSecureName.enabled = false;
}

void TMainWin::DoubleSecureClick() {
  DoubleSecure.checked = true;
  SingleSecure.checked = false;
  SecondSecureName.enabled = true;
  GiveFocus("SecondSecureName");
}

}  // namespace nox
