#pragma once

#include <string>

#include "platform/user_interface.h"

namespace nox {

class InstallView;
struct Session;

// An error box about one file with Abort, Retry and Ignore. Abort runs the
// wizard's abort question, which ends the program on Yes; when the program
// goes on the answer stays Abort, which callers treat like Retry.
Button AskAbortRetryIgnore(Session& session, InstallView& view, const std::string& text);

// The box shown when a copy is not there after copying.
std::string CouldNotBeCreated(const std::string& dest);

}  // namespace nox
