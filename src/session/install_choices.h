#pragma once

#include <string>

namespace nox {

// The user's choices, read from the wizard's controls once, where the
// installation starts. Everything after reads them here, never the controls.
struct InstallChoices {
  // DirName without its trailing backslash.
  std::string TargetDir;
  // InstallType's item: 0 Typical, 1 Custom.
  int InstallType = 0;
  bool CreateRescue = false;
  bool DoubleSecure = false;
  std::string SecondSecureName;
  bool InstallTSR = false;
  bool ProtectMacro = false;
};

}  // namespace nox
