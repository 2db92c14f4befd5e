/*
 * Locates the two configuration files in the setup directory and loads or saves them through the
 * record functions. Each load first restores the defaults, so a rejected file leaves default
 * values in its record. LoadEffectiveOptions then copies the flags and the installation directory
 * from one chosen record into the options in force.
 */
#include "config/config_loading.h"

#include "config/config_defaults.h"
#include "config/config_file.h"
#include "session/message_boxes.h"
#include "session/path_join.h"
#include "platform/ansi_string.h"

namespace nox {
namespace {

std::string InstallCfgPath(const Session& session) {
  return AddPathName(session.SetupDir, kInstallCfgName);
}

std::string OptionsCfgPath(const Session& session) {
  return AddPathName(session.SetupDir, kOptionsCfgName);
}

// The installation directory in force ends in exactly the backslash that
// the file may lack; an empty one stays empty.
std::string EffectiveInstallPath(std::string path) {
  // Only a path without a closing backslash gets one added and then passes through Short; a path
  // that already ends in a backslash is returned unchanged.
  if (!path.empty() && path.back() != '\\') path = Short(path + "\\");
  return path;
}

}  // namespace

int ConfigFilesPresent(Session& session) {
  FileSystem& files = session.machine.Files();
  const bool install = files.FileExists(InstallCfgPath(session));
  const bool options = files.FileExists(OptionsCfgPath(session));
  if (install && options) return 0;
  if (!install && !options) return 1;
  // Exactly one file exists at this point: 2 when it is OPTIONS.CFG, 3 when it is INSTALL.CFG.
  return options ? 2 : 3;
}

void LoadConfigFiles(Session& session) {
  ConfigState& config = session.Config;
  SetDefaultOptions(config);
  // OPTIONS.CFG is read before INSTALL.CFG, and each read fills an empty report path with the
  // setup directory.
  config.OptionsCfgLoaded =
      ReadConfigFile(session, OptionsCfgPath(session), config.OptionsCfg, kOptionsCfgSize);
  config.InstallCfgLoaded =
      ReadConfigFile(session, InstallCfgPath(session), config.InstallCfg, kInstallCfgSize);
}

bool SaveConfigFiles(Session& session) {
  ConfigState& config = session.Config;
  const bool install =
      WriteConfigFile(session, InstallCfgPath(session), config.InstallCfg, kInstallCfgSize);
  const bool options =
      WriteConfigFile(session, OptionsCfgPath(session), config.OptionsCfg, kOptionsCfgSize);
  return install && options;
}

void LoadEffectiveOptions(Session& session, bool fromInstall) {
  LoadConfigFiles(session);
  ConfigState& config = session.Config;
  const ConfigRecord& source = fromInstall ? config.InstallCfg : config.OptionsCfg;
  // The values come from the chosen record even when its file was rejected; they are then the
  // defaults.
  config.EffectiveOptions.Flags = source.Flags();
  config.EffectiveOptions.InstallPath = EffectiveInstallPath(source.String(kOffInstallPath));
}

void LoadStartupConfiguration(Session& session) {
  SetDefaultOptions(session.Config);
  // Any state other than both files present keeps the defaults and shows no message.
  if (ConfigFilesPresent(session) != 0) return;
  LoadConfigFiles(session);
  if (!session.Config.InstallCfgLoaded || !session.Config.OptionsCfgLoaded) {
    ShowPlainMessage(session, kConfigCorruptedMessage);
  }
}

}  // namespace nox
