#include "session/message_boxes.h"

namespace nox {

void ShowPlainMessage(Session& session, const std::string& text) {
  session.ui.ShowMessage(MessageKind::Plain, session.ApplicationTitle, text, {Button::Ok});
}

}  // namespace nox
