#include "app/background_win.h"
#include "config/config_loading.h"
#include "platform/text_file.h"
#include "wizard/main_win.h"
#include "wizard/wizard_texts.h"

namespace nox {

void TMainWin::StartSetup() {
  if (session.NetworkMode) {
    LoadEffectiveOptions(session, true);
    if (!session.Config.InstallCfg.String(kOffInstallPath).empty()) {
      DirName.text = session.Config.EffectiveOptions.InstallPath;
    }
    if (BackgroundWin != nullptr) BackgroundWin->Visible = true;
    InstallType.visible = false;
    Visible = true;
    RunInstallation();
    // The marker that tells the network administrator's tools this version
    // ran; a marker that cannot be written is no reason to stop.
    IgnoreError(WriteTextLines(session.machine.Files(), kNetworkMarkerFile, {kLanVersion}));
    session.ui.EndProgram();
  }

  if (BackgroundWin != nullptr) BackgroundWin->Visible = true;
  if (!OpenConversation()) session.ui.EndProgram();
}

}  // namespace nox
