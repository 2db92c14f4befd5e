// The setup program without windows (noxwall-setup-headless) plays the same
// scripts as the Qt program: the same journal, event for event, and the
// same exit code, for whole installations and for every refusal of a
// command that does not fit.

#include <gtest/gtest.h>

#include <sstream>

#include "support/setup_run.h"

namespace nox::e2e {
namespace {

struct Played {
  int code = -1;
  std::vector<std::string> journal;  // its lines
  std::string err;
};

class HeadlessSetup : public SetupRun {
 protected:
  // The script played by one program on a fresh demo machine, always at the
  // same place, so that the two journals may be compared line for line.
  Played Play(const std::string& program, const std::string& script, std::vector<std::string> extra = {}) {
    StopProgramManager();
    fs::remove_all(temp / "machine");
    MakeMachine();
    setupProgram = program;
    const ProcessResult run = Setup(script, std::move(extra));
    StopProgramManager();
    Played played{run.code, {}, run.err};
    std::istringstream lines(Slurp(temp / "journal.jsonl"));
    // Program Manager's replies come whenever its process gets to them: when
    // events run, they are journalled in between the other events.
    for (std::string line; std::getline(lines, line);) {
      if (line.find(R"("event":"ddeReply")") == std::string::npos) played.journal.push_back(line);
    }
    return played;
  }

  void StopProgramManager() {
    if (fs::exists(temp / "machine/machine.ini")) Tool("noxwall-machine", {"progman", MachineDir(), "stop"});
  }

  // Plays the script with both programs and compares what they did.
  void ExpectSameRun(const std::string& script, int code, std::vector<std::string> extra = {}) {
    const Played qt = Play("noxwall-setup", script, extra);
    const Played headless = Play("noxwall-setup-headless", script, extra);
    EXPECT_EQ(qt.code, code) << script << qt.err;
    EXPECT_EQ(headless.code, code) << script << headless.err;
    EXPECT_EQ(headless.journal, qt.journal) << script;
  }

  void SetUp() override {
    if (!fs::exists(BuildDir() / "bin/noxwall-setup")) GTEST_SKIP() << "the Qt program is not built";
  }
};

std::string DemoScript() { return Slurp(NOX_DEMO_SCRIPT); }

TEST_F(HeadlessSetup, DemoInstallationJournalsAsTheWindowedProgram) {
  ASSERT_NE(DemoScript().find("click Rescue_Ready"), std::string::npos);
  ExpectSameRun(DemoScript(), 0);
}

TEST_F(HeadlessSetup, CustomInstallationAndTheLanRunJournalAsTheWindowedProgram) {
  ExpectSameRun(
      "click AgreeBut\n"
      "select InstallType 1\n"
      "click Forward_But\n"
      "set DirName \"C:\\SUITE \"\n"
      "click Forward_But\n"
      "uncheck CreateRescue\n"
      "click Forward_But\n"
      "check DoubleSecure\n"
      "set SecondSecureName OTHER.ATV\n"
      "click Forward_But\n"
      "uncheck InstallTSR\n"
      "click ProtectMacro\n"
      "click Forward_But\n"
      "click Back_But\n"
      "click Forward_But\n"
      "click Forward_But\n"
      "click Restart_But\n"
      "answer Cancel          # the restart refused: the wizard comes back\n"
      "click Exit_But\n",
      0);
  ExpectSameRun("click Rescue_Ready\n", 0, {"--", "/LAN"});
}

TEST_F(HeadlessSetup, RefusalsAndEndsAsTheWindowedProgram) {
  const struct {
    const char* script;
    int code;
  } cases[] = {
      {"", 3},
      {"click AgreeBut\n", 3},
      {"click AgreeBut\nclick Abort_But\n", 3},
      {"answer OK\n", 4},
      {"click Forward_But\n", 4},                          // behind the agreement, hidden
      {"click AgreeBut\nclick NoSuchButton\n", 4},
      {"click AgreeBut\nclick Back_But\n", 4},             // disabled
      {"click AgreeBut\nclick AgreeBut\n", 4},             // its window is gone
      {"click AgreeBut\nclick Title1\n", 4},               // a label of the background
      {"click AgreeBut\nclick Abort_But\nclick Forward_But\n", 4},
      {"click AgreeBut\nclick Abort_But\nanswer Retry\n", 4},
      {"click AgreeBut\nclick Abort_But\nanswer Close\nclick Abort_But\nanswer Yes\n", 0},
      {"click AgreeBut\nuncheck SingleSecure\n", 4},
      {"click AgreeBut\nset TXT hello\n", 4},
      {"click AgreeBut\ncheck Forward_But\n", 4},
      {"click AgreeBut\nselect InstallType 2\n", 4},
      {"click AgreeBut\nselect DirName 0\n", 4},
      {"click AgreeBut\nclick Forward_But\nclick Forward_But\nclick Exit_But\n", 4},  // the rescue wait
      {"click AgreeBut\nclose TBackgroundWin\nanswer No\nclose TMainWin\nanswer Yes\n", 0},
      {"close TAgreementWin\n", 0},
      {"click DontAgreeBut\n", 0},
      {"insert A: nowhere\n", 4},
  };
  for (const auto& c : cases) ExpectSameRun(c.script, c.code);
}

TEST_F(HeadlessSetup, OptionsThatNeedWindowsAreRefused) {
  setupProgram = "noxwall-setup-headless";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--machine", MachineDir()}, {"--screenshots", "shots", "--script", "x"}}) {
    const ProcessResult run = Program(args);
    EXPECT_EQ(run.code, 2);
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_EQ(Program({"--help"}).code, 0);
}

}  // namespace
}  // namespace nox::e2e
