/*
 * Tests how the wizard chooses and follows its run mode: network mode from a /LAN parameter, the
 * interactive mode, and the start-up step that reads SETUP's configuration files and the system.
 * RunModeTest adds two helpers to WizardTest. WriteConfig stores a configuration record in SETUP.
 * RunNetworkModeUntilTheCopy starts setup with /LAN and stops it at the first UI event. The
 * network tests then check the state setup had reached at that point: effective options, the
 * directory field, created directories and visible windows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "config/config_defaults.h"
#include "config/config_file.h"
#include "support/wizard_fixture.h"

namespace nox {
namespace {

using test::ProgramEnded;
using test::WizardTest;

class RunModeTest : public WizardTest {
 public:
  // Stores a configuration file in SETUP, the setup directory.
  void WriteConfig(const char* name, std::size_t size, std::uint16_t flags,
                   const std::string& installPath) {
    // SETUP is made only when missing, so a test that writes two files, as the start-up test does,
    // does not fail on the second MakeDir.
    if (!files().DirectoryExists(computer.Path("SETUP"))) {
      ASSERT_EQ(files().MakeDir(computer.Path("SETUP")), kErrorSuccess);
    }
    ConfigRecord record = NewConfigRecord(size);
    record.SetFlags(flags);
    record.SetString(kOffInstallPath, installPath);
    // Build runs before the write because WriteConfigFile needs the session, so each call leaves a
    // freshly built session behind.
    Build();
    ASSERT_TRUE(WriteConfigFile(*session, computer.Path("SETUP\\") + name, record, size));
  }

  // Network mode until the installation copies its first file; the rest of
  // the run is the installation's own.
  void RunNetworkModeUntilTheCopy() {
    // Setup needs a file in SETUP to copy before it reaches the event hook below.
    WriteDosFile(computer.Path("SETUP\\README.TXT"), "first file of the distribution");
    test::WizardOptions options;
    options.commandLine = {"/LAN"};
    Create(options);
    ASSERT_TRUE(session->NetworkMode);
    struct CopyStarted {};
    // A local type is thrown, so EXPECT_THROW tells this deliberate stop apart from ProgramEnded,
    // the program ending on its own.
    ui.onEvents = [] { throw CopyStarted{}; };
    EXPECT_THROW(win->StartSetup(), CopyStarted);
  }
};

TEST_F(RunModeTest, NetworkModeInstallsIntoTheConfiguredDirectoryAtOnce) {
  const std::string network = computer.Path("NETWORK");
  // The flags must reach the effective options unchanged. The path comes back with a trailing
  // backslash in InstallPath but without one in the directory field.
  WriteConfig("INSTALL.CFG", kInstallCfgSize, 0x0120, network);
  RunNetworkModeUntilTheCopy();
  EXPECT_EQ(session->Config.EffectiveOptions.Flags, 0x0120);
  EXPECT_EQ(session->Config.EffectiveOptions.InstallPath, network + "\\");
  EXPECT_EQ(win->DirName.text, network);
  EXPECT_TRUE(files().DirectoryExists(network));
  EXPECT_TRUE(background.Visible);
  EXPECT_TRUE(win->Visible);
  EXPECT_TRUE(progress.Visible);
  EXPECT_FALSE(win->InstallType.visible);
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(RunModeTest, NetworkModeWithoutAConfiguredDirectoryKeepsTheDefault) {
  // With an empty install path in INSTALL.CFG, the registry's directory is the one shown and
  // created.
  WriteConfig("INSTALL.CFG", kInstallCfgSize, 0, "");
  SetRegistryDirectory(computer.Path("EARLIER"));
  RunNetworkModeUntilTheCopy();
  EXPECT_EQ(win->DirName.text, computer.Path("EARLIER"));
  EXPECT_TRUE(files().DirectoryExists(computer.Path("EARLIER")));
}

TEST_F(RunModeTest, NetworkModeWithoutConfigurationUsesTheBuiltInDirectory) {
  // No configuration file at all, so the directory falls back to the built-in one.
  RunNetworkModeUntilTheCopy();
  EXPECT_EQ(win->DirName.text, "C:\\NOXWL");
}

TEST_F(RunModeTest, InteractiveModeShowsTheBackgroundAndReturns) {
  // A running Program Manager lets interactive mode return normally, with no Restart button and no
  // C:\TUVAR.LAN written.
  computer.StartProgramManager();
  Create();
  win->StartSetup();
  EXPECT_TRUE(background.Visible);
  EXPECT_FALSE(win->Restart_But.visible);
  EXPECT_FALSE(files().FileExists("C:\\TUVAR.LAN"));
}

TEST_F(RunModeTest, StartUpTakesTheSystemTheDirectoryAndTheEverydayOptions) {
  // The two files carry different flags. EffectiveOptions ends up with OPTIONS.CFG's, and StartUp
  // clears the stale title, which FormCreate alone fills in.
  WriteConfig("OPTIONS.CFG", kOptionsCfgSize, kFlagWindowsNt, "");
  WriteConfig("INSTALL.CFG", kInstallCfgSize, kFlagWindows95, "");
  Build();
  session->ApplicationTitle = "stale";
  StartUp(*session, computer.Path("SETUP\\SETUP.EXE"), {"/b"});
  EXPECT_EQ(session->ApplicationTitle, "");
  EXPECT_EQ(session->OsKind, kOsWindowsNt);
  EXPECT_EQ(session->OsName, "Windows NT");
  EXPECT_EQ(session->SetupDir, computer.Path("SETUP\\"));
  EXPECT_EQ(session->CommandLine, std::vector<std::string>{"/b"});
  EXPECT_EQ(session->Config.EffectiveOptions.Flags, kFlagWindowsNt);
  win->FormCreate();
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(session->ApplicationTitle, "NOXWALL Installation for Windows NT");
}

TEST_F(RunModeTest, WithoutOptionsFileNoSystemIsAccepted) {
  // Only INSTALL.CFG exists here. FormCreate still shows a single OK box that names the detected
  // system, then ends the program.
  WriteConfig("INSTALL.CFG", kInstallCfgSize, 0x30, "");
  Build();
  StartUp(*session, computer.Path("SETUP\\SETUP.EXE"), {});
  ui.Answer({Button::Ok});
  EXPECT_THROW(win->FormCreate(), ProgramEnded);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"You are using a wrong version of NOXWALL!\r\nPlease obtain "
                                     "the correct version for your operating system: Windows NT"});
}

}  // namespace
}  // namespace nox
