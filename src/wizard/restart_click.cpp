#include "integration/restart.h"
#include "platform/system_restart.h"
#include "wizard/main_win.h"

namespace nox {

void TMainWin::Restart_ButClick() {
  Visible = false;
  Button answer = session.ui.ShowMessage(MessageKind::Information, "Information",
                                         "Please remove any diskette from drive A: and prepare to reboot.",
                                         {Button::Ok, Button::Cancel});
  if (answer != Button::Ok) {
    Visible = true;
    return;
  }
  if (session.OsKind == kOsWindowsNt) EnableShutdownPrivilege(session);
  session.journal.Event("restart", {{"privilegeEnabled", session.ShutdownPrivilegeEnabled}});
  // An accepted restart ends every program, this one included; a refused
  // one leaves it running with its window hidden.
  if (ExitWindowsEx(session.machine, kExitWindowsReboot, session.ShutdownPrivilegeEnabled)) {
    session.ui.EndProgram();
  }
}

}  // namespace nox
