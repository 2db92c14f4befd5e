// How an installation goes on past a missing tool, uses an earlier
// vaccination, and ends with a restart of the machine.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/setup_run.h"

namespace nox::e2e {
namespace {

// The shortest complete run: agree, accept the type and directory pages, then confirm the rescue
// diskette; each test appends its own ending to it.
const char* const kTypical =
    "click AgreeBut\n"
    "click Forward_But\n"
    "click Forward_But\n"
    "click Rescue_Ready\n";

class InstallEnding : public SetupRun {};

TEST_F(InstallEnding, MissingToolIsReportedAndEarlierVaccinationIsVerified) {
  MachineOptions options;
  options.cdrom = DemoDistribution();
  // Without DAVEVAR.EX_ on the CD-ROM, DAVEVAR.EXE is never installed and cannot be started; the
  // test expects this to cost one OK box and not stop the installation.
  std::erase_if(*options.cdrom, [](const MediumFile& file) { return file.name == "DAVEVAR.EX_"; });
  MakeMachine(options);
  {
    // The inner scope ends this Machine's lifetime before Setup starts, with the earlier
    // vaccination file already written.
    Machine machine(temp / "machine");
    ASSERT_EQ(WriteWholeFile(machine.Files(), "C:\\VACCINE.ATV", "earlier"), kErrorSuccess);
  }
  ProcessResult run = Setup(
      "click AgreeBut\n"
      "click Forward_But\n"
      "click Forward_But\n"
      "answer OK   # DAVEVAR.EXE cannot be started\n"
      "click Rescue_Ready\n"
      "click Exit_But\n");
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  auto messages = Events("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].at("kind"), "plain");
  EXPECT_EQ(messages[0].at("text"),
            "Impossible to execute program!\nPlease make sure it is present in the path.\r\n(C:\\Program "
            "Files\\NOXWL\\DAVEVAR.EXE)");
  // Because VACCINE.ATV already exists, the third run is TUVAR.EXE /VERIFY, where a fresh machine
  // gets /SECURE.
  EXPECT_EQ(Runs(), (std::vector<std::string>{
                        "C:\\Program Files\\NOXWL\\ZAZUZUDW.EXE /INSTALL /SC /TC",
                        "C:\\Program Files\\NOXWL\\DAVEVAR.EXE /INSTALL /DISABLE /CHECK",
                        "C:\\Program Files\\NOXWL\\TUVAR.EXE /VERIFY",
                        "C:\\Program Files\\NOXWL\\SYSCA.PIF C: A:",
                        "C:\\Program Files\\NOXWL\\ZAZUZUDW.EXE /sC /tA /INSTALL",
                    }));
  // Only the second run, the missing DAVEVAR.EXE, is journalled as not started; the other four
  // start.
  EXPECT_EQ(Field("run", "started"), (std::vector<std::string>{"true", "false", "true", "true", "true"}));
  const std::vector<std::string> statuses = Field("status", "text");
  EXPECT_NE(std::find(statuses.begin(), statuses.end(),
                      "Checking and updating the vaccination of hard-disk's executable files."),
            statuses.end());
  // rfind with position 0 is a starts-with test: the last status must begin with the success text.
  EXPECT_EQ(statuses.back().rfind("NOXWALL has been successfully installed.", 0), 0u);
  // The group still gets its item for the missing program.
  EXPECT_EQ(Field("dde", "command").back(), R"([AddItem("C:\Program Files\NOXWL\DAVEVAR.EXE","Da-Vevar",,)])");
}

TEST_F(InstallEnding, RestartAfterCancellingOnce) {
  MakeMachine();
  // Cancel on the first reboot box returns to the final page, so Restart_But is clicked a second
  // time and answered OK.
  ProcessResult run = Setup(std::string(kTypical) +
                            "click Restart_But\n"
                            "answer Cancel    # back to the final page\n"
                            "click Restart_But\n"
                            "answer OK\n");
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  auto messages = Events("message");
  ASSERT_EQ(messages.size(), 2u);
  for (const JournalEntry& box : messages) {
    EXPECT_EQ(box.at("kind"), "information");
    EXPECT_EQ(box.at("caption"), "Information");
    EXPECT_EQ(box.at("buttons"), "OK,Cancel");
    EXPECT_EQ(box.at("text"), "Please remove any diskette from drive A: and prepare to reboot.");
  }
  EXPECT_EQ(messages[0].at("answer"), "Cancel");
  EXPECT_EQ(messages[1].at("answer"), "OK");
  auto restarts = Events("restart");
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_EQ(restarts[0].at("privilegeEnabled"), "false");  // Windows 95 needs no privilege
  EXPECT_FALSE(Slurp(Host("logs/restart.log")).empty());
}

// Closing the reboot box acts like refusing it: no restart is journalled and Exit_But still ends
// the run with code 0.
TEST_F(InstallEnding, CancelledRestartLeavesExitUsable) {
  MakeMachine();
  ProcessResult run = Setup(std::string(kTypical) +
                            "click Restart_But\n"
                            "answer Close\n"
                            "click Exit_But\n");
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  EXPECT_TRUE(Events("restart").empty());
  EXPECT_FALSE(fs::exists(Host("logs/restart.log")));
}

TEST_F(InstallEnding, RefusedRestartKeepsTheProgramHiddenUntilItIsEnded) {
  // The program stays with its wizard hidden: the script goes on with the
  // background window, or runs out while the program waits.
  const struct {
    const char* tail;
    int code;
  } cases[] = {
      {"close TBackgroundWin\nanswer Yes\n", 0},
      {"", 3},
  };
  for (const auto& c : cases) {
    // Labels any failure with the case's expected code, 0 or 3, to tell the two cases apart.
    SCOPED_TRACE(c.code);
    // The last run's Program Manager goes with its machine.
    if (fs::exists(Host("machine.ini"))) Tool("noxwall-machine", {"progman", MachineDir(), "stop"});
    // Each case needs a fresh machine, since the previous case has already installed on it.
    fs::remove_all(temp / "machine");
    MakeMachine();
    // This machine setting makes the restart fail, so after the OK the program stays alive with
    // its wizard hidden.
    Machine(temp / "machine").Settings().Set("Faults", "restart", "refused");
    ProcessResult run = Setup(std::string(kTypical) + "click Restart_But\nanswer OK\n" + c.tail);
    // Code 3 is what the program returns when the script runs out while it still waits, as in the
    // empty-tail case.
    ASSERT_EQ(run.code, c.code) << run.err;
    ExpectExitLast(c.code);
    EXPECT_EQ(Events("restart").size(), 1u);
    // A refused restart writes no restart log, although the restart event itself is journalled
    // once.
    EXPECT_FALSE(fs::exists(Host("logs/restart.log")));
    auto messages = Events("message");
    if (c.code == 0) {
      ASSERT_EQ(messages.size(), 2u);
      EXPECT_EQ(messages[1].at("text"), "Do you want to abort installation ?");
      EXPECT_EQ(messages[1].at("answer"), "Yes");
    } else {
      // When the script runs out, one script event carries the error that names the hidden wizard
      // window.
      ASSERT_EQ(Events("script").size(), 1u);
      EXPECT_NE(Events("script")[0].at("error").find("the wizard window, hidden"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace nox::e2e
