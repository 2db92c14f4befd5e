#pragma once

#include "engine/session.h"

namespace nox {

// Runs at the start of every run, before anything is written: a start-up
// file that a run killed in the middle of its rewrite left missing is put
// back from the work file that survives it, and a left-over work file of
// IOS.INI is dealt with (RecoverPrivateProfile). Each file put back is
// journaled as {"event":"recovered","file":...,"from":...}.
void RecoverStartupFiles(Session& session);

}  // namespace nox
