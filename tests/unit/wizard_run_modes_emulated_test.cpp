// The interactive run mode with the emulated machine's Program Manager, and
// without one, which only the emulated machine can lack.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "support/built_machine.h"
#include "support/progman_peer.h"
#include "support/test_computer_emulated.h"
#include "support/wizard_fixture.h"

namespace nox {
namespace {

using test::ProgramEnded;
using RunModeWithEmulatedProgman = test::WizardTest;

TEST_F(RunModeWithEmulatedProgman, InteractiveModeShowsTheBackgroundAndReturns) {
  test::ProgmanPeer programManager;
  programManager.Start(test::Emulated(computer).Dir());
  Create();
  win->StartSetup();
  EXPECT_TRUE(background.Visible);
  EXPECT_FALSE(win->Restart_But.visible);
  EXPECT_FALSE(files().FileExists("C:\\TUVAR.LAN"));
}

TEST_F(RunModeWithEmulatedProgman, InteractiveModeEndsSilentlyWithoutProgramManager) {
  // Nothing answers, and there is no Program Manager to start.
  test::TempDir noPrograms;
  ::setenv("NOXWALL_BIN", noPrograms.path.c_str(), 1);
  Create();
  EXPECT_THROW(win->StartSetup(), ProgramEnded);
  ::unsetenv("NOXWALL_BIN");
  EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
}  // namespace nox
