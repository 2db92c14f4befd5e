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
#include "session/journal.h"
#include "session/session.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"
#include "support/built_machine.h"
#include "support/scripted_ui.h"
#include "wizard/main_win.h"

namespace nox::test {

// How start-up left the session before the wizard window is made.
struct WizardOptions {
  std::uint8_t osKind = kOsWindowsNt;
  std::uint16_t flags = kFlagWindows95 | kFlagWindowsNt;
  std::string setupDir = "C:\\SETUP\\";
  std::vector<std::string> commandLine;
};

inline MachineOptions NtMachine() {
  MachineOptions options;
  options.os = "nt40";
  return options;
}

// A wizard window on a fresh Windows NT machine (computer WORKSTATION1, a
// diskette drive A:) with a scripted user and an open journal.
class WizardTest : public ::testing::Test {
 public:
  using Options = WizardOptions;

  WizardTest() : built(NtMachine()) {}

  // A new session and windows as start-up leaves them, without FormCreate.
  void Build(const Options& options = {}) {
    win.reset();
    session = std::make_unique<Session>(built.machine, ui, journal);
    session->OsKind = options.osKind;
    session->OsName = options.osKind == kOsWindows95   ? "Windows 95"
                      : options.osKind == kOsWindowsNt ? "Windows NT"
                                                       : "";
    session->Config.EffectiveOptions.Flags = options.flags;
    session->SetupDir = options.setupDir;
    session->CommandLine = options.commandLine;
    journalFile = built.temp.path / "journal.jsonl";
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

  FileSystem& files() { return built.machine.Files(); }

  void WriteDosFile(const std::string& path, const std::string& bytes,
                    std::uint32_t attributes = 0) {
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

  void SetCapacity(char drive, std::uint64_t bytes) {
    built.machine.Settings().Set(std::string("Drive ") + drive + ":", "Capacity",
                                 std::to_string(bytes));
  }

  void SetRegistryDirectory(const std::string& dir) {
    Registry& reg = built.machine.Reg();
    ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings"),
              kErrorSuccess);
    ASSERT_EQ(reg.SetValue(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings",
                           "Directory", RegValue::String(dir)),
              kErrorSuccess);
  }

  // nullopt: the machine has no computer name to give.
  void SetComputerName(const std::optional<std::string>& name) {
    constexpr const char* kKey = "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
    Registry& reg = built.machine.Reg();
    if (name) {
      ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, kKey), kErrorSuccess);
      ASSERT_EQ(reg.SetValue(RegRoot::LocalMachine, kKey, "ComputerName", RegValue::String(*name)),
                kErrorSuccess);
    } else {
      IgnoreError(reg.DeleteValue(RegRoot::LocalMachine, kKey, "ComputerName"));
    }
  }

  void SetPlatform(int platformId) {
    const char* version = platformId == kPlatformWindows ? "win95"
                          : platformId == kPlatformNt    ? "nt40"
                                                         : "win31";
    Registry& reg = built.machine.Reg();
    ASSERT_EQ(reg.CreateKey(RegRoot::CurrentUser, "Software\\Wine"), kErrorSuccess);
    ASSERT_EQ(reg.SetValue(RegRoot::CurrentUser, "Software\\Wine", "Version",
                           RegValue::String(version)),
              kErrorSuccess);
  }

  std::vector<std::string> JournalLines() {
    std::ifstream in(journalFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  BuiltMachine built;
  ScriptedUi ui;
  Journal journal;
  std::filesystem::path journalFile;
  std::unique_ptr<Session> session;
  TBackgroundWin background;
  TInstallProgress progress;
  std::unique_ptr<TMainWin> win;
};

}  // namespace nox::test
