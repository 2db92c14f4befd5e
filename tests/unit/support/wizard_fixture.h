#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/background_win.h"
#include "app/install_progress.h"
#include "config/config_defaults.h"
#include "engine/path_routines.h"
#include "session/journal.h"
#include "session/session.h"
#include "support/scripted_ui.h"
#include "support/test_computer.h"
#include "wizard/main_win.h"
#include "wizard/wizard_texts.h"

namespace nox::test {

// How start-up left the session before the wizard window is made.
struct WizardOptions {
  std::uint8_t osKind = kOsWindowsNt;
  std::uint16_t flags = kFlagWindows95 | kFlagWindowsNt;
  // Without one, the folder SETUP of the scratch folder.
  std::optional<std::string> setupDir;
  std::vector<std::string> commandLine;
};

// A wizard window on the test's Windows NT computer with a scripted user
// and an open journal.
class WizardTest : public ::testing::Test {
 public:
  using Options = WizardOptions;

  static constexpr const char* kSettingsKey = "SOFTWARE\\KORVANE\\NOXWALL\\Settings";

  // What the wizard makes in fixed places, and what the tests change of the
  // computer, goes again with the test.
  WizardTest() {
    computer.Claim(AddPathName(kProgramFilesDir, kDefaultInstallDirName));
    computer.Claim(kDefaultInstallPath);
    computer.Claim(kNetworkMarkerFile);
    computer.ClaimKey(RegRoot::LocalMachine, "SOFTWARE\\KORVANE");
    computer.ClaimValue(RegRoot::LocalMachine, TestComputer::ComputerNameKey(), "ComputerName");
  }

  // A new session and windows as start-up leaves them, without FormCreate.
  void Build(const Options& options = {}) {
    win.reset();
    session = std::make_unique<Session>(computer.machine(), ui, journal);
    session->OsKind = options.osKind;
    session->OsName = options.osKind == kOsWindows95   ? "Windows 95"
                      : options.osKind == kOsWindowsNt ? "Windows NT"
                                                       : "";
    session->Config.EffectiveOptions.Flags = options.flags;
    session->SetupDir = options.setupDir.value_or(computer.Path("SETUP\\"));
    session->CommandLine = options.commandLine;
    journalFile = computer.HostDir() / "journal.jsonl";
    journal.Open(journalFile);
    win = std::make_unique<TMainWin>(*session);
    win->BackgroundWin = &background;
    win->InstallProgress = &progress;
  }

  // The wizard window on its welcome page.
  void Create(const Options& options = {}) {
    Build(options);
    win->FormCreate();
  }

  // Next until the wizard shows `step`; the checks must pass.
  void GoTo(std::uint8_t step) {
    while (win->CurrentStep < step) {
      std::uint8_t before = win->CurrentStep;
      win->Forward_ButClick();
      ASSERT_GT(win->CurrentStep, before) << "a check refused the page";
    }
  }

  FileSystem& files() { return computer.Files(); }

  // A file made through the file services; one outside the scratch folder
  // goes with the test.
  void WriteDosFile(const std::string& path, const std::string& bytes,
                    std::uint32_t attributes = 0) {
    if (path.rfind(computer.Root() + "\\", 0) != 0) computer.Claim(path);
    std::string dir = path.substr(0, path.find_last_of('\\'));
    if (dir.size() > 2 && !files().DirectoryExists(dir)) {
      ASSERT_EQ(files().MakeDir(dir), kErrorSuccess) << dir;
    }
    Result<DosFile> file = files().Create(path);
    ASSERT_TRUE(file.ok()) << path;
    ASSERT_EQ(file.value.Write(bytes.data(), bytes.size()), kErrorSuccess);
    ASSERT_EQ(file.value.Close(), kErrorSuccess);
    if (attributes != 0) {
      ASSERT_EQ(files().SetAttributes(path, attributes), kErrorSuccess);
    }
  }

  std::string ReadDosFile(const std::string& path) {
    Result<DosFile> file = files().Open(path, OpenMode::Read);
    if (!file.ok()) return "<error " + std::to_string(file.error) + ">";
    std::string bytes(4096, '\0');
    Result<std::size_t> n = file.value.Read(bytes.data(), bytes.size());
    bytes.resize(n.value);
    return bytes;
  }

  void SetRegistryDirectory(const std::string& dir) {
    Registry& reg = computer.machine().Reg();
    ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, kSettingsKey), kErrorSuccess);
    ASSERT_EQ(reg.SetValue(RegRoot::LocalMachine, kSettingsKey, "Directory", RegValue::String(dir)),
              kErrorSuccess);
  }

  // nullopt: the machine has no computer name to give.
  void SetComputerName(const std::optional<std::string>& name) {
    Registry& reg = computer.machine().Reg();
    if (name) {
      ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, TestComputer::ComputerNameKey()), kErrorSuccess);
      ASSERT_EQ(reg.SetValue(RegRoot::LocalMachine, TestComputer::ComputerNameKey(), "ComputerName",
                             RegValue::String(*name)),
                kErrorSuccess);
    } else {
      IgnoreError(reg.DeleteValue(RegRoot::LocalMachine, TestComputer::ComputerNameKey(), "ComputerName"));
    }
  }

  std::vector<std::string> JournalLines() {
    std::ifstream in(journalFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TestComputer computer;
  ScriptedUi ui;
  Journal journal;
  std::filesystem::path journalFile;
  std::unique_ptr<Session> session;
  TBackgroundWin background;
  TInstallProgress progress;
  std::unique_ptr<TMainWin> win;
};

}  // namespace nox::test
