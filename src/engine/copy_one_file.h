#pragma once

#include <string_view>

#include "session/session.h"

namespace nox {

// Copies one file in 4096-byte blocks through the session's copy buffer and
// gives the copy the source's date. Source is a path or a bare name in the
// current directory; Dest is the copy's path or an existing directory. The
// user decides with Abort, Retry or Ignore when the copy cannot be created
// or is incomplete (a source that cannot be opened or read to its end, a
// destination that refuses the bytes); Abort asks whether to end the
// program. False only when the user ignored the create error.
bool CopyOneFile(Session& session, std::string_view source, std::string_view dest);

}  // namespace nox
