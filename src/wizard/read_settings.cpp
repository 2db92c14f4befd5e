#include <array>
#include <cctype>
#include <string_view>

#include "engine/path_routines.h"
#include "integration/registry_routines.h"
#include "platform/ansi_string.h"
#include "wizard/main_win.h"
#include "wizard/wizard_texts.h"

namespace nox {

namespace {

constexpr std::size_t kComputerNamePrefix = 8;

// The command-line switches; each reads the distribution without diskette
// prompts, and one of them also runs the unattended network installation.
struct CommandSwitch {
  std::string_view word;
  bool networkMode;
};
constexpr std::array<CommandSwitch, 2> kSwitches{{
    {"/B", false},
    {"/LAN", true},
}};

// The first characters of the computer name, which fit an 8.3 file name.
std::string NameFromComputer(SystemInfo& system) {
  Result<std::string> computer = system.ComputerName();
  if (!computer.ok()) return kDefaultSecondName;
  std::string stem = computer.value.substr(0, kComputerNamePrefix);
  if (stem.empty()) return kDefaultSecondName;
  return stem + "." + kSecondNameExtension;
}

// Whether the setup program runs from a diskette drive.
bool StartedFromRemovable(FileSystem& files, const std::string& setupDir) {
  if (setupDir.empty()) return false;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(setupDir[0])));
  return DriveKind(files, letter - 'A') == kDriveRemovable;
}

}  // namespace

void TMainWin::ReadSettings() {
  FileSystem& files = session.machine.Files();

  if (!files.DirectoryExists(kProgramFilesDir)) IgnoreError(files.MakeDir(kProgramFilesDir));

  std::string previous = ReadRegString(session.machine.Reg(), RegRoot::LocalMachine,
                                       kPreviousInstallKey, kSettingsDirectoryValue);
  DirName.text = previous.empty() ? AddPathName(kProgramFilesDir, kDefaultInstallDirName)
                                  : Short(previous);

  CreateRescue.checked = true;
  SingleSecure.checked = false;
  DoubleSecure.checked = true;
  SecondSecureName.enabled = true;

  // The proposed second name must be usable in the root of C:; a name that
  // exists there is fine, one that cannot even be looked at is replaced.
  SecondSecureName.text = NameFromComputer(session.machine.System());
  Result<DosFile> probe =
      files.Open(AddPathName(kSecondNameRoot, SecondSecureName.text), OpenMode::ReadWrite);
  if (probe.ok()) {
    IgnoreError(probe.value.Close());
  } else if (probe.error != kErrorFileNotFound) {
    SecondSecureName.text = kDefaultSecondName;
  }

  InstallTSR.checked = true;
  ProtectMacro.checked = true;
  InstallType.itemIndex = 0;

  session.NoDiskettePrompts = !StartedFromRemovable(files, session.SetupDir);

  // Parameters compare whole, in capitals; anything else is ignored.
  for (const std::string& parameter : session.CommandLine) {
    std::string word = UpperAscii(parameter);
    for (const CommandSwitch& command : kSwitches) {
      if (word != command.word) continue;
      session.NoDiskettePrompts = true;
      if (command.networkMode) session.NetworkMode = true;
    }
  }
}

}  // namespace nox
