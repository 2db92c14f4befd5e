#pragma once

#include <string>

#include "wizard/control.h"

namespace nox {

class UserInterface;

// The licence agreement shown before the wizard: the user agrees and goes
// on, or refuses and the program ends at once.
class TAgreementWin {
 public:
  enum class Result { None, Ok };

  bool Visible = false;
  std::string Caption;
  Control Attention_Lbl, Memo, AgreeBut, DontAgreeBut;
  // How the modal window ended; None while it is shown.
  Result ModalResult = Result::None;

  void FormCreate();
  void AgreeButClick();
  // Ends the program at once.
  void DontAgreeButClick(UserInterface& ui);
  // The close box (or Alt+F4) refuses as "I Don't Agree" does: a licence is
  // never accepted by closing its window.
  void FormClose(UserInterface& ui);
};

inline constexpr const char* kMakerWebAddress = "http://www.korvane.com/";

}  // namespace nox
