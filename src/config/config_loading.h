#pragma once

#include "session/session.h"

namespace nox {

inline constexpr const char* kInstallCfgName = "INSTALL.CFG";
inline constexpr const char* kOptionsCfgName = "OPTIONS.CFG";

inline constexpr const char* kConfigCorruptedMessage =
    "Configuration files are corrupted or inaccessible.\r\nDefault options restored.";

// Which configuration files lie in the setup directory: 0 both, 1 neither,
// 2 only OPTIONS.CFG, 3 only INSTALL.CFG.
int ConfigFilesPresent(Session& session);

// Restores the defaults, then reads OPTIONS.CFG and INSTALL.CFG from the
// setup directory, noting which of them was accepted.
void LoadConfigFiles(Session& session);

// Stores both records in the setup directory; true only when both were
// written. The second file is written even when the first failed.
bool SaveConfigFiles(Session& session);

// Loads both files and takes the options in force from INSTALL.CFG
// (fromInstall) or OPTIONS.CFG. Never shows a message.
void LoadEffectiveOptions(Session& session, bool fromInstall);

// The loading at program start, once the setup directory is known: the
// defaults, and when both files are present, both files, with a message when
// either of them is not accepted. Missing files are no error.
void LoadStartupConfiguration(Session& session);

}  // namespace nox
