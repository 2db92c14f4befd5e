/*
 * Holds the logic state of the "Please wait..." window. FormCreate sets the texts, resets the bar
 * and places both pictures. FormShow anchors the window to the background's bottom-right corner.
 * Each AnimTimerTimer tick moves one pixel of size from one picture to the other.
 */
#include "app/install_progress.h"

namespace nox {

namespace {

constexpr int kPictureMargin = 4;
constexpr int kPictureTop = 8;
constexpr int kSetupStart = 17, kSyringeStart = 32;
// Past this width a picture turns back.
constexpr int kLargest = 32;

}  // namespace

void TInstallProgress::FormCreate() {
  Title.text = "Please wait...";
  Text.text = "Installing NOXWALL,\r\nyour shield against viruses";
  Title.visible = true;
  Text.visible = true;
  ProgressBar = ProgressBarState{};
  SetupBmp = {kPictureMargin, kPictureTop, kSetupStart, kSetupStart};
  // The syringe's left edge is 241 - 4 - 32 = 205, and only its size changes after this.
  SyringeBmp = {Width - kPictureMargin - kSyringeStart, kPictureTop, kSyringeStart, kSyringeStart};
  AnimStep = +1;
}

void TInstallProgress::FormShow(int backgroundWidth, int backgroundHeight) {
  Top = backgroundHeight - Height;
  Left = backgroundWidth - Width;
}

void TInstallProgress::AnimTimerTimer() {
  SyringeBmp.width -= AnimStep;
  SyringeBmp.height -= AnimStep;
  SetupBmp.width += AnimStep;
  SetupBmp.height += AnimStep;
  // Setup starts at 17 and the syringe at 32, so their sum stays 49. After 16 ticks they are 33
  // and 16 and the step turns to -1. Seventeen ticks later the syringe is 33 and the step turns
  // back.
  if (SetupBmp.width > kLargest) AnimStep = -1;
  if (SyringeBmp.width > kLargest) AnimStep = +1;
}

}  // namespace nox
