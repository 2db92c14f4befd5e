/*
 * Tests RunProgram, which starts a program for the session, shows a message box when it can't, and
 * journals each attempt as one JSON line. The fixture writes a shell-script waiter as
 * C:\WAITER.EXE. It runs until a "go" file appears, which LetItEnd creates, so a test controls
 * when the program ends. Event-pass and restore counters show whether RunProgram kept processing
 * events while it waited.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/run_program.h"
#include "support/program_session.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

// Runs until "go" appears in the machine directory, then leaves "done".
constexpr const char* kWaiter =
    "#!/bin/sh\n"
    "while [ ! -e \"$NOXWALL_MACHINE/go\" ] && [ -d \"$NOXWALL_MACHINE\" ]; do sleep 0.02; done\n"
    "touch \"$NOXWALL_MACHINE/done\"\n";

class RunProgramTest : public ::testing::Test {
 protected:
  RunProgramTest() {
    // The title becomes the caption of the refusal boxes.
    run.session.ApplicationTitle = "NOXWALL Setup";
    run.journal.Open(run.built.temp.path / "journal.jsonl");
    run.WriteDos("C:\\WAITER.EXE", kWaiter);
  }
  std::vector<std::string> JournalLines() {
    std::ifstream in(run.built.temp.path / "journal.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void LetItEnd() { std::ofstream(run.Dir() / "go").put('\n'); }

  test::ProgramSession run;
};

TEST_F(RunProgramTest, RefusalIsShownCutAndJournalled) {
  const std::string longName = "C:\\" + std::string(300, 'D') + "\\TUVAR.EXE";
  run.ui.Answer({Button::Ok, Button::Ok});
  EXPECT_FALSE(RunProgram(run.session, "C:\\NOXWALL\\TUVAR.EXE", std::string("/SECURE"), ShowMode::Normal, ProgramWait::UntilEnd));
  EXPECT_FALSE(RunProgram(run.session, longName, std::nullopt, ShowMode::Minimize, ProgramWait::NoWait));

  ASSERT_EQ(run.ui.shown.size(), 2u);
  const test::ScriptedUi::Shown& box = run.ui.shown[0];
  EXPECT_EQ(box.kind, MessageKind::Plain);
  EXPECT_EQ(box.caption, "NOXWALL Setup");
  EXPECT_EQ(box.buttons, std::vector<Button>{Button::Ok});
  EXPECT_EQ(box.text,
            "Impossible to execute program!\nPlease make sure it is present in the path.\r\n"
            "(C:\\NOXWALL\\TUVAR.EXE)");
  const std::string cut = run.ui.shown[1].text;
  // The box text is cut to 255 characters from the end, so the tail with TUVAR.EXE is lost and the
  // kept text ends inside the run of D's.
  EXPECT_EQ(cut.size(), 255u);
  EXPECT_TRUE(cut.ends_with("DDD")) << cut;
  // A refused start processes no events and restores nothing.
  EXPECT_EQ(run.ui.eventsProcessed, 0);
  EXPECT_EQ(run.ui.restored, 0);

  const std::vector<std::string> lines = JournalLines();
  ASSERT_EQ(lines.size(), 2u);
  // show is 1 for Normal and 6 for Minimize, absent parameters are journalled as "", and
  // backslashes are escaped.
  EXPECT_EQ(lines[0],
            R"({"event":"run","file":"C:\\NOXWALL\\TUVAR.EXE","params":"/SECURE","show":1,"wait":true,"started":false})");
  EXPECT_EQ(lines[1], R"({"event":"run","file":")" + std::string("C:\\\\") + std::string(300, 'D') +
                          R"(\\TUVAR.EXE","params":"","show":6,"wait":false,"started":false})");
}

TEST_F(RunProgramTest, WaitsForTheEndWhileEventsRun) {
  int passes = 0;
  run.ui.onEvents = [&] {
    // The program is let go only on the third pass, so RunProgram must keep processing events
    // until the waiter ends.
    if (++passes == 3) LetItEnd();
  };
  EXPECT_TRUE(RunProgram(run.session, "C:\\WAITER.EXE", std::nullopt, ShowMode::Normal, ProgramWait::UntilEnd));
  EXPECT_TRUE(fs::exists(run.Dir() / "done"));
  EXPECT_GE(passes, 3);
  EXPECT_EQ(run.ui.restored, 1);
  EXPECT_TRUE(run.ui.shown.empty());
  ASSERT_EQ(JournalLines().size(), 1u);
  EXPECT_EQ(JournalLines()[0],
            R"({"event":"run","file":"C:\\WAITER.EXE","params":"","show":1,"wait":true,"started":true})");
}

TEST_F(RunProgramTest, WithoutWaitReturnsAfterOnePass) {
  EXPECT_TRUE(RunProgram(run.session, "C:\\WAITER.EXE", std::string("/X"), ShowMode::Minimize, ProgramWait::NoWait));
  // NoWait processes events once and returns while the program still runs; AwaitHost then confirms
  // it ends once go exists.
  EXPECT_EQ(run.ui.eventsProcessed, 1);
  EXPECT_EQ(run.ui.restored, 1);
  EXPECT_FALSE(fs::exists(run.Dir() / "done"));
  LetItEnd();
  EXPECT_TRUE(run.AwaitHost("done"));
}

}  // namespace
}  // namespace nox
