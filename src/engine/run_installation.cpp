#include "wizard/main_win.h"

namespace nox {

namespace {

constexpr const char* kInstalledText =
    "NOXWALL has been successfully installed.\r\n"
    "Your computer will now be permanently protected against viruses, and your files will be "
    "checked every day (by default settings).\r\n\r\n"
    "To make NOXWALL's protection effective, the computer must be restarted.";

}  // namespace

// For now the installation goes straight to its final page; the ordered
// steps come in here as they are built.
void TMainWin::RunInstallation() {
  for (Control* control : {&InstallType, &DirName, &CreateRescue, &SingleSecure, &DoubleSecure,
                           &SecondSecureName, &InstallTSR, &ProtectMacro}) {
    control->visible = false;
  }
  Back_But.enabled = false;
  Forward_But.enabled = false;
  Abort_But.enabled = false;
  SetText(kInstalledText);
  Restart_But.visible = true;
  Exit_But.visible = true;
}

}  // namespace nox
