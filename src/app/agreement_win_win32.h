#pragma once

#include "app/agreement_win.h"
#include "app/pictures_win32.h"
#include "app/window_kit_win32.h"

namespace nox {

class UserInterface;

// The licence agreement window, showing the logic's TAgreementWin. Enter
// agrees, Esc refuses.
class AgreementWinView : public WindowView {
 public:
  AgreementWinView(TAgreementWin& model, UserInterface& ui, HWND owner);
  ~AgreementWinView() override;

  void FormCreate();
  void Sync();

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  TAgreementWin& model_;
  UserInterface& ui_;
  Picture icon_;
  HFONT attentionFont_;
  HWND image_, attention_, memo_, agree_, dontAgree_;
};

}  // namespace nox
