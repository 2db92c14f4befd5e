// The interactive run mode without a Program Manager, which only the
// emulated machine can lack.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "support/built_machine.h"
#include "support/wizard_fixture.h"

namespace nox {
namespace {

using test::ProgramEnded;
using RunModeWithoutProgman = test::WizardTest;

TEST_F(RunModeWithoutProgman, InteractiveModeEndsSilentlyWithoutProgramManager) {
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
