#include "engine/copy_prompts.h"

#include "platform/ansi_string.h"
#include "wizard/main_win.h"

namespace nox {

Button AskAbortRetryIgnore(TMainWin& win, const std::string& text) {
  Session& session = win.session;
  const Button answer = session.ui.ShowMessage(MessageKind::Error, session.ApplicationTitle, text,
                                               {Button::Abort, Button::Retry, Button::Ignore});
  if (answer == Button::Abort) win.Abort_ButClick();
  return answer;
}

std::string CouldNotBeCreated(const std::string& dest) {
  return Short(dest + " could not be created!");
}

}  // namespace nox
