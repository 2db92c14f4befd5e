#include "app/background_win.h"
#include "config/config_loading.h"
#include "wizard/main_win.h"
#include "wizard/wizard_texts.h"

namespace nox {

namespace {

// The marker that tells the network administrator's tools this version ran.
void WriteNetworkMarker(FileSystem& files) {
  Result<DosFile> marker = files.Create(kNetworkMarkerFile);
  if (!marker.ok()) return;
  std::string line = std::string(kLanVersion) + "\r\n";
  marker.value.Write(line.data(), line.size());
  marker.value.Close();
}

}  // namespace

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
    WriteNetworkMarker(session.machine.Files());
    session.ui.EndProgram();
  }

  if (BackgroundWin != nullptr) BackgroundWin->Visible = true;
  if (!OpenConversation()) session.ui.EndProgram();
}

}  // namespace nox
