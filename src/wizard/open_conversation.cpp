/*
 * Forwards the wizard's conversation request to DdeConv and returns its result.
 */
#include "wizard/main_win.h"

namespace nox {

bool TMainWin::OpenConversation() { return DdeConv.OpenConversation(); }

}  // namespace nox
