#pragma once

#include <string>
#include <string_view>

#include "session/session.h"

namespace nox {

// Shows a text in a plain message box with an OK button, titled with the
// application title.
void ShowPlainMessage(Session& session, const std::string& text);

// Asks a Yes/No question; true only for Yes (closing the box is No).
bool AskYesNo(Session& session, std::string_view msg);

}  // namespace nox
