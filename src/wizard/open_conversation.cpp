#include "wizard/main_win.h"

namespace nox {

// Until the Program Manager conversation exists, an interactive run always
// goes on as if it had been opened.
bool TMainWin::OpenConversation() { return true; }

}  // namespace nox
