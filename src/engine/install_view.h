#pragma once

#include <string>

namespace nox {

// What the installation sequence needs of the screen. The wizard window
// implements it; the sequence, the copy routines and the rescue diskette
// talk to the user through it and through message boxes only.
class InstallView {
 public:
  virtual ~InstallView() = default;

  // Puts a text into the text box outside the pages, and journals it.
  virtual void SetText(const std::string& text) = 0;
  // Shows a status text in the text box and lets pending events run.
  virtual void ShowStatus(const std::string& text) = 0;

  // The file progress strip under the text box.
  virtual void ShowFileProgress() = 0;
  virtual void SetFileProgress(int done, int total) = 0;
  virtual void HideFileProgress() = 0;

  // The progress window: shown with its bar at a position of a maximum,
  // advanced (never past the maximum), and hidden.
  virtual void ShowProgressWindow(int max, int position) = 0;
  virtual void AdvanceProgress(int steps) = 0;
  virtual void HideProgressWindow() = 0;

  // Back and Next stay disabled for the rest of the run.
  virtual void DisableNavigation() = 0;

  // The abort question; it returns only when the user goes on (Yes ends the
  // program).
  virtual void Abort_ButClick() = 0;

  // The label that tells where a copy stopped.
  virtual void SetDebugLabel(const std::string& text) = 0;

  // Shows the rescue diskette button and lets events run until its handler
  // has made the diskette and disabled the button.
  virtual void WaitForRescueDiskette() = 0;

  // The final page: its text, and the Restart and Exit buttons.
  virtual void ShowFinalPage(const std::string& text) = 0;
};

}  // namespace nox
