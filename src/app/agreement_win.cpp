/*
 * Fills the licence window's model with its captions and texts, and turns its button and close
 * events into outcomes. FormCreate sets every text and makes all four controls visible; the
 * platform views then copy these fields onto their widgets. Agreeing records Ok and hides the
 * window. Refusing or closing ends the program through the user interface.
 */
#include "app/agreement_win.h"

#include "platform/user_interface.h"

namespace nox {

namespace {

// The licence itself, then the advice and where to find support.
constexpr const char* kLicenceText =
    "NOXWALL LICENCE AGREEMENT\r\n"
    "\r\n"
    "Please read this agreement carefully before installing NOXWALL. By clicking "
    "\"I Agree\" you accept its terms; if you do not accept them, click \"I Don't Agree\" "
    "and nothing will be installed.\r\n"
    "\r\n"
    "1. Licence. Korvane Software grants you the right to install and use one copy of "
    "NOXWALL on one computer. A network licence allows one copy for each computer it "
    "names.\r\n"
    "\r\n"
    "2. Copies. You may make one copy of the distribution diskettes for backup purposes. "
    "You may not rent, lend or sell NOXWALL, nor decompile or modify it.\r\n"
    "\r\n"
    "3. Updates. The vaccination files and the program may be updated from time to time; "
    "updates are covered by this agreement.\r\n"
    "\r\n"
    "4. Warranty. NOXWALL is provided as it is. Korvane Software does not warrant that it "
    "will detect or remove every virus, and is not liable for any loss of data, profit or "
    "time that results from its use or from the impossibility of using it.\r\n"
    "\r\n"
    "5. Termination. This licence ends when you fail to respect its terms; you must then "
    "destroy every copy of NOXWALL in your possession.\r\n"
    "\r\n";

}  // namespace

void TAgreementWin::FormCreate() {
  Caption = "NOXWALL";
  Attention_Lbl.text = "NOXWALL Agreement";
  AgreeBut.text = "I &Agree";
  DontAgreeBut.text = "I &Don't Agree";
  // All four controls are marked visible here, before any view copies the model onto its widgets.
  for (Control* c : {&Attention_Lbl, &Memo, &AgreeBut, &DontAgreeBut}) c->visible = true;
  Memo.text = kLicenceText;
  // The advice and the support address follow the licence text, with the same "\r\n" breaks that
  // the views turn into screen line breaks.
  Memo.text +=
      std::string("It is recommended to uninstall any other anti-virus software before "
                  "proceeding.\r\n\r\nFor latest information and support:\r\n") +
      "  " + kMakerWebAddress + "\r\n";
}

void TAgreementWin::AgreeButClick() {
  // Views read ModalResult and Visible after this call; Ok is the only result that lets the user
  // past the window.
  ModalResult = Result::Ok;
  Visible = false;
}

void TAgreementWin::DontAgreeButClick(UserInterface& ui) { ui.EndProgram(); }

// Goes through DontAgreeButClick, so the close box and the refuse button end the program the same
// way.
void TAgreementWin::FormClose(UserInterface& ui) { DontAgreeButClick(ui); }

}  // namespace nox
