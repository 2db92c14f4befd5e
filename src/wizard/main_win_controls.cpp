/*
 * Runs wizard handlers so that a std::exception becomes an error box rather than escaping. Other
 * exception types are not caught.
 */
#include "wizard/main_win_controls.h"

#include <exception>

namespace nox {

bool RunWizardHandler(TMainWin& wizard, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    wizard.session.ui.ShowMessage(MessageKind::Error, wizard.session.ApplicationTitle, error.what(),
                                  {Button::Ok});
    return false;
  }
  return true;
}

}  // namespace nox
