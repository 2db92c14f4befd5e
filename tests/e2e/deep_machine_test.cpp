// A machine deep in the host's directory tree: its path is longer than a
// Unix socket address holds, yet the installation talks to Program Manager
// and to the suite's windows as on any other machine.

#include <gtest/gtest.h>

#include "support/setup_run.h"

namespace nox::e2e {
namespace {

class DeepMachine : public SetupRun {
 protected:
  DeepMachine() : SetupRun(200) {}
};

TEST_F(DeepMachine, TypicalInstallationMakesTheProgramGroup) {
  ASSERT_GE(MachineDir().size(), 200u);
  MakeMachine();
  ProcessResult run = Setup(kTypicalScript);
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  ASSERT_FALSE(Events("dde").empty());
  EXPECT_EQ(Field("dde", "sent"), std::vector<std::string>(Events("dde").size(), "true"));

  const std::string log = ProgmanLogOnce("conversation ended by the client");
  EXPECT_NE(log.find("[CreateGroup(\"NOXWALL for Windows 95\",\"TUVAR.GRP\")] -> ok"), std::string::npos) << log;
  EXPECT_EQ(FilesIn("C:\\WINDOWS\\Start Menu\\Programs\\NOXWALL for Windows 95").size(), 5u) << log;
}

}  // namespace
}  // namespace nox::e2e
