#pragma once

#include <string>

#include "session/session.h"

namespace nox {

// Shows a text in a plain message box with an OK button, titled with the
// application title.
void ShowPlainMessage(Session& session, const std::string& text);

}  // namespace nox
