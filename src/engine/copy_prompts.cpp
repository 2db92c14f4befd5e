/*
 * Holds the shared prompts of the file copy: an Abort/Retry/Ignore error box that passes Abort on
 * to the wizard's abort question, and the text for a copy that did not appear.
 */
#include "engine/copy_prompts.h"

#include "platform/ansi_string.h"
#include "engine/install_view.h"
#include "session/session.h"

namespace nox {

Button AskAbortRetryIgnore(Session& session, InstallView& view, const std::string& text) {
  const Button answer = session.ui.ShowMessage(MessageKind::Error, session.ApplicationTitle, text,
                                               {Button::Abort, Button::Retry, Button::Ignore});
  if (answer == Button::Abort) view.Abort_ButClick();
  return answer;
}

std::string CouldNotBeCreated(const std::string& dest) {
  return Short(dest + " could not be created!");
}

}  // namespace nox
