// The setup program run as a user runs it: on a machine made for the test,
// played by a script, read back from its journal.

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/config_defaults.h"
#include "config/config_format.h"
#include "engine/demo_distribution.h"
#include "platform/machine_builder.h"
#include "support/setup_process.h"

namespace nox::e2e {
namespace {

class SetupProgram : public ::testing::Test {
 protected:
  SetupProgram() {
    std::string pattern = (fs::temp_directory_path() / "nox-setup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    temp = pattern;
  }
  ~SetupProgram() override { fs::remove_all(temp); }

  void MakeMachine(MachineOptions options = {}) {
    if (!options.cdrom) options.cdrom = DemoDistribution();
    CreateMachine(temp / "machine", options);
  }

  // Runs the setup program on the test's machine under a script; the
  // program's own command line follows the host options.
  ProcessResult Setup(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(temp / "run.script") << script;
    std::vector<std::string> args = {"--machine", (temp / "machine").string(), "--script",
                                     (temp / "run.script").string(), "--journal",
                                     (temp / "journal.jsonl").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Program(args);
  }

  ProcessResult Program(const std::vector<std::string>& args,
                        std::map<std::string, const char*> env = {}) {
    // The bundled demo machine of a run without --machine goes here.
    dataHome = (temp / "data").string();
    env.try_emplace("XDG_DATA_HOME", dataHome.c_str());
    return RunProcess(BuildDir() / "bin" / "noxwall-setup", args, env, temp);
  }

  std::vector<JournalEntry> Journal() { return ReadJournal(temp / "journal.jsonl"); }

  // The entries of one event, in order.
  std::vector<JournalEntry> Events(const std::string& name) {
    std::vector<JournalEntry> found;
    for (const JournalEntry& entry : Journal()) {
      if (entry.at("event") == name) found.push_back(entry);
    }
    return found;
  }

  void ExpectExitLast(int code) {
    auto journal = Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().at("event"), "exit");
    EXPECT_EQ(journal.back().at("code"), std::to_string(code));
  }

  fs::path Host(const std::string& relative) { return temp / "machine" / relative; }

  fs::path temp;
  std::string dataHome;
};

TEST_F(SetupProgram, TypicalInstallationReachesTheFinalPage) {
  MakeMachine();
  ProcessResult run = Setup(
      "click AgreeBut\n"
      "click Forward_But   # Typical: straight to the confirmation\n"
      "click Forward_But   # Install\n"
      "click Rescue_Ready  # the blank diskette is in A:\n"
      "click Exit_But\n",
      {"--screenshots", (temp / "shots").string()});
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);

  auto start = Events("start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].at("os"), "Windows 95");
  EXPECT_EQ(start[0].at("mode"), "interactive");
  EXPECT_EQ(start[0].at("setupDir"), "D:\\");
  EXPECT_EQ(start[0].at("noDiskettePrompts"), "true");

  auto pages = Events("page");
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].at("step"), "5");
  EXPECT_NE(pages[1].at("text").find("o  Directory: C:\\Program Files\\NOXWL\r\n"), std::string::npos);
  bool finished = false;
  for (const JournalEntry& status : Events("status")) {
    finished = finished || status.at("text").rfind("NOXWALL has been successfully installed.", 0) == 0;
  }
  EXPECT_TRUE(finished);
  EXPECT_TRUE(fs::is_directory(Host("drive_c/Program Files/NOXWL")));
  // A picture of each window as it appeared.
  EXPECT_TRUE(fs::exists(temp / "shots/01-TBackgroundWin.png"));
  EXPECT_TRUE(fs::exists(temp / "shots/02-TAgreementWin.png"));
}

TEST_F(SetupProgram, RefusingTheAgreementEndsAtOnceInstallingNothing) {
  MakeMachine();
  ProcessResult run = Setup("click DontAgreeBut\n");
  ASSERT_EQ(run.code, 0) << run.err;
  auto journal = Journal();
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal[journal.size() - 2].at("event"), "command");
  ExpectExitLast(0);
  EXPECT_TRUE(Events("message").empty());
  EXPECT_FALSE(fs::exists(Host("drive_c/Program Files/NOXWL")));
}

TEST_F(SetupProgram, WrongPlatformShowsTheMessageAndEnds) {
  // A distribution for Windows 95 only, on Windows NT.
  ConfigRecord record = NewConfigRecord(kOptionsCfgSize);
  record.SetFlags(static_cast<std::uint16_t>(record.Flags() | kFlagWindows95));
  std::vector<std::uint8_t> stored = EncodeConfigFile(record, kOptionsCfgSize);
  MachineOptions options;
  options.os = "nt40";
  options.cdrom = DemoDistribution();
  for (MediumFile& file : *options.cdrom) {
    if (file.name == "OPTIONS.CFG") file.bytes.assign(stored.begin(), stored.end());
  }
  MakeMachine(options);

  ProcessResult run = Setup("answer OK\n");
  ASSERT_EQ(run.code, 0) << run.err;
  auto messages = Events("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].at("kind"), "plain");
  EXPECT_EQ(messages[0].at("caption"), "");
  EXPECT_EQ(messages[0].at("buttons"), "OK");
  EXPECT_EQ(messages[0].at("text"),
            "You are using a wrong version of NOXWALL!\r\nPlease obtain the correct version for "
            "your operating system: Windows NT");
  EXPECT_EQ(messages[0].at("answer"), "OK");
  EXPECT_TRUE(Events("start").empty());
  ExpectExitLast(0);
}

TEST_F(SetupProgram, AbortOnTheVaccinationPage) {
  MakeMachine();
  ProcessResult run = Setup(
      "click AgreeBut\n"
      "select InstallType 1   # Custom\n"
      "click Forward_But\n"
      "set DirName C:\\SUITE\n"
      "click Forward_But\n"
      "uncheck CreateRescue\n"
      "click Forward_But\n"
      "click Abort_But\n"
      "answer No\n"
      "click Abort_But\n"
      "answer Yes\n");
  ASSERT_EQ(run.code, 0) << run.err;
  auto pages = Events("page");
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.back().at("step"), "3");
  auto messages = Events("message");
  ASSERT_EQ(messages.size(), 2u);
  for (const JournalEntry& message : messages) {
    EXPECT_EQ(message.at("kind"), "confirmation");
    EXPECT_EQ(message.at("text"), "Do you want to abort installation?");
    EXPECT_EQ(message.at("buttons"), "Yes,No,Cancel");
  }
  EXPECT_EQ(messages[1].at("answer"), "Yes");
  ExpectExitLast(0);
  EXPECT_TRUE(fs::is_directory(Host("drive_c/SUITE")));
  EXPECT_TRUE(Events("status").empty());
}

TEST_F(SetupProgram, ScriptMistakesAndEndsHaveTheirExitCodes) {
  MakeMachine();
  const struct {
    const char* script;
    int code;
    const char* why;
  } cases[] = {
      {"", 3, "agreement"},
      {"click AgreeBut\n", 3, "wizard"},
      {"click AgreeBut\nclick Abort_But\n", 3, "message box"},
      {"answer OK\n", 4, "no message box"},
      {"click Forward_But\n", 4, "hidden"},
      {"click AgreeBut\nclick NoSuchButton\n", 4, "no control"},
      {"click AgreeBut\nclick Back_But\n", 4, "disabled"},
      {"click AgreeBut\nclick Abort_But\nclick Forward_But\n", 4, "message box is open"},
      {"click AgreeBut\nclick Abort_But\nanswer Retry\n", 4, "no such button"},
      {"click AgreeBut\nuncheck SingleSecure\n", 4, "hidden"},
  };
  for (const auto& c : cases) {
    ProcessResult run = Setup(c.script);
    EXPECT_EQ(run.code, c.code) << c.script << run.err;
    auto errors = Events("script");
    ASSERT_EQ(errors.size(), 1u) << c.script;
    EXPECT_NE(errors[0].at("error").find(c.why), std::string::npos) << errors[0].at("error");
    EXPECT_EQ(errors[0].count("line"), c.code == 4 ? 1u : 0u);
    ExpectExitLast(c.code);
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
  }
}

TEST_F(SetupProgram, HelpAndBadOptions) {
  ProcessResult help = Program({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--machine DIR"), std::string::npos);
  EXPECT_NE(help.out.find("--script FILE"), std::string::npos);

  std::ofstream(temp / "bad.script") << "click AgreeBut\nfly away\n";
  const struct {
    std::vector<std::string> args;
    std::map<std::string, const char*> env;
    const char* says;
  } cases[] = {
      {{"--bogus"}, {}, "unknown option --bogus"},
      {{"--machine"}, {}, "--machine needs a value"},
      {{"--machine", (temp / "none").string(), "--script", (temp / "bad.script").string()},
       {},
       "bad.script:2: unknown command"},
      {{"--machine", (temp / "none").string(), "--script", "/nonexistent.script"}, {}, "cannot read the script"},
      {{"--machine", (temp / "none").string()},
       {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}},
       "no display"},
  };
  for (const auto& c : cases) {
    ProcessResult run = Program(c.args, c.env);
    EXPECT_EQ(run.code, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  std::ofstream(temp / "empty.script") << "";
  ProcessResult missing = Program({"--machine", (temp / "none").string(), "--script", (temp / "empty.script").string()});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("no machine at"), std::string::npos) << missing.err;
}

TEST_F(SetupProgram, DemoMachineIsMadeOnFirstUse) {
  std::ofstream(temp / "empty.script") << "# ends at the agreement\n";
  ProcessResult run = Program({"--script", (temp / "empty.script").string()});
  EXPECT_EQ(run.code, 3) << run.err;
  EXPECT_TRUE(fs::exists(temp / "data/noxwall/demo-machine/machine.ini"));
  EXPECT_NE(run.err.find("creating the demo machine"), std::string::npos);
  // The second run uses it as it is.
  run = Program({"--script", (temp / "empty.script").string()});
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.err.find("creating the demo machine"), std::string::npos);
}

}  // namespace
}  // namespace nox::e2e
