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
  // Stores a configuration file in C:\SETUP, the setup directory.
  void WriteConfig(const char* name, std::size_t size, std::uint16_t flags,
                   const std::string& installPath) {
    if (!files().DirectoryExists("C:\\SETUP")) {
      ASSERT_EQ(files().MakeDir("C:\\SETUP"), kErrorSuccess);
    }
    ConfigRecord record = NewConfigRecord(size);
    record.SetFlags(flags);
    record.SetString(kOffInstallPath, installPath);
    Build();
    ASSERT_TRUE(WriteConfigFile(*session, std::string("C:\\SETUP\\") + name, record, size));
  }

};

// This machine's Program Manager cannot be started (its program lies beside
// the setup program, not beside the tests): the interactive start-up shows
// the background and then ends without a word.
TEST_F(RunModeTest, InteractiveModeWithoutProgramManagerEndsSilently) {
  Create();
  EXPECT_THROW(win->StartSetup(), ProgramEnded);
  EXPECT_TRUE(background.Visible);
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_FALSE(files().FileExists("C:\\TUVAR.LAN"));
}

TEST_F(RunModeTest, StartUpTakesTheSystemTheDirectoryAndTheEverydayOptions) {
  WriteConfig("OPTIONS.CFG", kOptionsCfgSize, kFlagWindowsNt, "");
  WriteConfig("INSTALL.CFG", kInstallCfgSize, kFlagWindows95, "");
  Build();
  session->ApplicationTitle = "stale";
  StartUp(*session, "C:\\SETUP\\SETUP.EXE", {"/b"});
  EXPECT_EQ(session->ApplicationTitle, "");
  EXPECT_EQ(session->OsKind, kOsWindowsNt);
  EXPECT_EQ(session->OsName, "Windows NT");
  EXPECT_EQ(session->SetupDir, "C:\\SETUP\\");
  EXPECT_EQ(session->CommandLine, std::vector<std::string>{"/b"});
  EXPECT_EQ(session->Config.EffectiveOptions.Flags, kFlagWindowsNt);
  win->FormCreate();
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(session->ApplicationTitle, "NOXWALL Installation for Windows NT");
}

TEST_F(RunModeTest, WithoutOptionsFileNoSystemIsAccepted) {
  WriteConfig("INSTALL.CFG", kInstallCfgSize, 0x30, "");
  Build();
  StartUp(*session, "C:\\SETUP\\SETUP.EXE", {});
  ui.Answer({Button::Ok});
  EXPECT_THROW(win->FormCreate(), ProgramEnded);
  EXPECT_EQ(ui.Texts(),
            std::vector<std::string>{"You are using a wrong version of NOXWALL!\r\nPlease obtain "
                                     "the correct version for your operating system: Windows NT"});
}

}  // namespace
}  // namespace nox
