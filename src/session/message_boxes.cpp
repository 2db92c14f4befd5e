/*
 * Shows message boxes titled with the application title. AskYesNo passes its text through Short,
 * and ShowPlainMessage shows its text as given.
 */
#include "session/message_boxes.h"

#include "platform/ansi_string.h"

namespace nox {

void ShowPlainMessage(Session& session, const std::string& text) {
  session.ui.ShowMessage(MessageKind::Plain, session.ApplicationTitle, text, {Button::Ok});
}

bool AskYesNo(Session& session, std::string_view msg) {
  const Button answer = session.ui.ShowMessage(MessageKind::Confirmation, session.ApplicationTitle,
                                               Short(std::string(msg)), {Button::Yes, Button::No});
  return answer == Button::Yes;
}

}  // namespace nox
