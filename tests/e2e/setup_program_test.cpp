// The setup program run as a user runs it: on a machine made for the test,
// played by a script, read back from its journal.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include "config/config_defaults.h"
#include "config/config_format.h"
#include "support/setup_run.h"

namespace nox::e2e {
namespace {

// Adds nothing to SetupRun, so each test here works only through its helpers (MakeMachine, Setup,
// Program, Events, Host and the like) under this suite's name.
class SetupProgram : public SetupRun {};

// The rescue step is tried once with drive A: empty, so a box appears; the blank diskette goes in
// while that box is open, so the second Rescue_Ready click can write to it.
TEST_F(SetupProgram, TypicalInstallationReachesTheFinalPage) {
  MakeMachine();
  ProcessResult run = Setup(
      "click AgreeBut\n"
      "click Forward_But   # Typical: straight to the confirmation\n"
      "click Forward_But   # Install\n"
      "eject A\n"
      "click Rescue_Ready  # no diskette: a box says so\n"
      "insert A: floppy_a  # the blank diskette, while the box is open\n"
      "answer OK\n"
      "click Rescue_Ready\n"
      "click Exit_But\n",
      {"--screenshots", (temp / "shots").string()});
  // The program's stderr is streamed with the failure, so a nonzero code shows why.
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);

  auto start = Events("start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].at("os"), "Windows 95");
  EXPECT_EQ(start[0].at("mode"), "interactive");
  EXPECT_EQ(start[0].at("setupDir"), "D:\\");
  EXPECT_EQ(start[0].at("noDiskettePrompts"), "true");

  // The first box is the one raised by the first Rescue_Ready click; AUTOEXEC.BAT on floppy_a
  // shows that the second click wrote to the diskette.
  auto messages = Events("message");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].at("text"), "No diskette inserted in drive A:!");
  EXPECT_EQ(messages[0].at("kind"), "plain");
  EXPECT_EQ(messages[0].at("answer"), "OK");
  EXPECT_TRUE(fs::exists(Host("floppy_a/AUTOEXEC.BAT")));

  auto pages = Events("page");
  // With Typical only two pages are journaled, and the second is step 5, whose text lists the
  // target directory on a line ending in CRLF.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].at("step"), "5");
  EXPECT_NE(pages[1].at("text").find("o  Directory: C:\\Program Files\\NOXWL\r\n"), std::string::npos);
  bool finished = false;
  // rfind(prefix, 0) == 0 is a starts-with test, and finished stays true once any status line
  // matches.
  for (const JournalEntry& status : Events("status")) {
    finished = finished || status.at("text").rfind("NOXWALL has been successfully installed.", 0) == 0;
  }
  EXPECT_TRUE(finished);
  EXPECT_TRUE(fs::is_directory(Host("drive_c/Program Files/NOXWL")));
  // A picture of each window as it appeared.
  EXPECT_TRUE(fs::exists(temp / "shots/01-TBackgroundWin.png"));
  EXPECT_TRUE(fs::exists(temp / "shots/02-TAgreementWin.png"));
}

// The arguments after "--" reach the setup program itself; /lan gives network mode, which shows
// neither the agreement nor the pages.
TEST_F(SetupProgram, NetworkRunTakesTheProgramsOwnCommandLine) {
  MakeMachine();
  // No agreement and no pages: the first wait is the rescue diskette's.
  ProcessResult run = Setup("click Rescue_Ready\n", {"--", "/lan"});
  ASSERT_EQ(run.code, 0) << run.err;
  auto start = Events("start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].at("mode"), "network");
  // Network mode leaves TUVAR.LAN on C: holding the version with a DOS line ending.
  EXPECT_EQ(Slurp(Host("drive_c/TUVAR.LAN")), "2.05b\r\n");
  ExpectExitLast(0);
}

TEST_F(SetupProgram, RefusingTheAgreementEndsAtOnceInstallingNothing) {
  MakeMachine();
  ProcessResult run = Setup("click DontAgreeBut\n");
  ASSERT_EQ(run.code, 0) << run.err;
  auto journal = Journal();
  // At least three entries make size() - 2 a valid index. The entry just before the last is the
  // DontAgreeBut command, so nothing else was journaled between the refusal and the end.
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal[journal.size() - 2].at("event"), "command");
  ExpectExitLast(0);
  EXPECT_TRUE(Events("message").empty());
  EXPECT_FALSE(fs::exists(Host("drive_c/Program Files/NOXWL")));
}

TEST_F(SetupProgram, WrongPlatformShowsTheMessageAndEnds) {
  // A distribution for Windows 95 only, on Windows NT.
  ConfigRecord record = NewConfigRecord(kOptionsCfgSize);
  // OR keeps the record's default flags and adds kFlagWindows95. The cast is needed because |
  // promotes both operands to int.
  record.SetFlags(static_cast<std::uint16_t>(record.Flags() | kFlagWindows95));
  std::vector<std::uint8_t> stored = EncodeConfigFile(record, kOptionsCfgSize);
  MachineOptions options;
  options.os = "nt40";
  options.cdrom = DemoDistribution();
  // The encoded record replaces OPTIONS.CFG in the distribution before MakeMachine builds the
  // CD-ROM from it.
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
  // No start event is journaled, so the platform check ends the run before start is recorded.
  EXPECT_TRUE(Events("start").empty());
  ExpectExitLast(0);
}

TEST_F(SetupProgram, DamagedConfigurationBoxIsAnsweredByTheScript) {
  // Each damage makes start-up show its box before any window exists; the
  // script answers it, and the run goes on to its next wait, where the
  // script has run out.
  using Damage = std::function<void(const fs::path& file)>;
  // Each call returns a Damage that overwrites the file with size copies of fill; a size of 0
  // leaves an empty file.
  auto resize = [](std::size_t size, char fill) {
    return [=](const fs::path& file) { std::ofstream(file, std::ios::binary) << std::string(size, fill); };
  };
  const Damage flipByte = [](const fs::path& file) {
    std::string bytes = Slurp(file);
    // Toggles the lowest bit of byte 100, which needs the file to be longer than 100 bytes.
    bytes[100] = static_cast<char>(bytes[100] ^ 0x01);
    std::ofstream(file, std::ios::binary) << bytes;
  };
  const Damage cut = [](const fs::path& file) { fs::resize_file(file, 1000); };
  const Damage fifo = [](const fs::path& file) {
    fs::remove(file);
    // A failed ASSERT here returns only from the lambda, so the loop still reaches the run.
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
  };
  const struct {
    const char* name;
    const char* file;
    Damage damage;
    std::vector<std::string> args;
  } cases[] = {
      {"a flipped byte", "OPTIONS.CFG", flipByte, {}},
      {"empty", "INSTALL.CFG", resize(0, 'x'), {}},
      {"one byte", "OPTIONS.CFG", resize(1, 'x'), {"/B"}},
      {"100,000 bytes", "INSTALL.CFG", resize(100000, 'x'), {"/B"}},
      {"cut", "OPTIONS.CFG", cut, {"/LAN"}},
      {"a read error", "OPTIONS.CFG", {}, {}},
      {"a FIFO", "INSTALL.CFG", fifo, {"/LAN"}},
  };
  // The "a read error" case has no Damage; for it, the else branch below sets a read fault in the
  // machine's settings instead.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.name);
    // The last run's Program Manager goes with its machine.
    if (fs::exists(Host("machine.ini"))) Tool("noxwall-machine", {"progman", MachineDir(), "stop"});
    fs::remove_all(temp / "machine");
    MakeMachine();
    if (c.damage) {
      c.damage(Host("drive_d") / c.file);
    } else {
      // The Faults entry is keyed by the file's DOS path on D:.
      Machine(temp / "machine").Settings().Set("Faults", std::string("D:\\") + c.file, "read-error-at 512");
    }
    ProcessResult run = Setup("answer OK\n", c.args);
    // Code 3 means the script ran out at a wait: it answered the box and then had nothing left.
    ASSERT_EQ(run.code, 3) << run.err;
    auto journal = Journal();
    ASSERT_FALSE(journal.empty());
    // The script's answer is the first journal entry, because the box comes before any window.
    EXPECT_EQ(journal[0].at("event"), "command");
    auto messages = Events("message");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].at("text"), "Configuration files are corrupted or inaccessible.\r\nDefault options restored.");
    EXPECT_EQ(messages[0].at("buttons"), "OK");
    EXPECT_EQ(messages[0].at("answer"), "OK");
    ExpectExitLast(3);
  }
}

TEST_F(SetupProgram, NamesTheMachineCannotHoldAreReportedWithTheirCause) {
  MakeMachine();
  // D:\ and a name of 253 characters make a DOS path of 256.
  const std::string longName = std::string(249, 'L') + ".DAT";
  std::ofstream(Host("drive_d") / "\u65E5\u672C.DAT") << "not 1252";
  std::ofstream(Host("drive_d") / longName) << "too long";
  ProcessResult run = Setup(
      "click AgreeBut\n"
      "click Forward_But\n"
      "click Forward_But\n"
      "answer Ignore  # Error reading data!\n"
      "answer Ignore  # ... could not be created!\n"
      "answer Ignore\n"
      "answer Ignore\n"
      "click Rescue_Ready\n"
      "click Exit_But\n");
  ASSERT_EQ(run.code, 0) << run.err;
  // The box stays what it always was.
  auto messages = Events("message");
  // Each of the two bad names raises two boxes, answered Ignore as the script's comments say, so
  // the reading-error boxes sit at indices 0 and 2.
  ASSERT_EQ(messages.size(), 4u);
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(messages[i].at("text"), "Error reading data!\r\nThe source diskette may be physically damaged.");
  }
  std::map<std::string, std::string> causes;
  // Copy events are keyed by source, and a repeated source overwrites the earlier one, so a size
  // of 2 means two distinct failing sources.
  for (const JournalEntry& copy : Events("copy")) causes[copy.at("source")] = copy.at("cause");
  ASSERT_EQ(causes.size(), 2u);
  // The journaled source shows each character that Windows-1252 cannot hold as '?'.
  EXPECT_NE(causes["D:\\??.DAT"].find("Windows-1252 cannot hold"), std::string::npos);
  // The long source is journaled cut to its first 255 characters.
  const std::string cut = ("D:\\" + longName).substr(0, 255);
  EXPECT_NE(causes[cut].find("longer than 255 characters"), std::string::npos);
  // Each journaled cause is also printed on stderr.
  for (const auto& [source, cause] : causes) EXPECT_NE(run.err.find(cause), std::string::npos) << cause;
  // The bad names do not stop the other files from being copied.
  EXPECT_TRUE(DosFile("C:\\Program Files\\NOXWL\\TUVAR.EXE").has_value());
}

TEST_F(SetupProgram, JournalThatCannotBeWrittenIsAnErrorButTheRunGoesOn) {
  // A run that would end with 0 ends with 5; another code stays.
  const struct {
    const char* script;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {"click Rescue_Ready\n", {"/LAN"}, 5},
      {"", {}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    if (fs::exists(Host("machine.ini"))) Tool("noxwall-machine", {"progman", MachineDir(), "stop"});
    fs::remove_all(temp / "machine");
    MakeMachine();
    std::ofstream(temp / "run.script") << c.script;
    // Program is called directly, not through Setup, so the journal can be /dev/full, where every
    // write fails with ENOSPC.
    std::vector<std::string> args = {"--machine", MachineDir(), "--script", (temp / "run.script").string(),
                                     "--journal", "/dev/full"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ProcessResult run = Program(args);
    EXPECT_EQ(run.code, c.code) << run.err;
    const std::string said = "cannot write the journal /dev/full: No space left on device";
    const std::size_t at = run.err.find(said);
    ASSERT_NE(at, std::string::npos) << run.err;
    // Searching again from at + 1 checks that the error is printed only once, not on every journal
    // write.
    EXPECT_EQ(run.err.find(said, at + 1), std::string::npos) << "said once";
    // Only the network case gets through to installing; the empty script ends at the agreement
    // with 3.
    if (c.code == 5) {
      // The installation went on as it does with a journal.
      EXPECT_EQ(Slurp(Host("drive_c/TUVAR.LAN")), "2.05b\r\n");
      EXPECT_TRUE(DosFile("C:\\NOXWL\\TUVAR.EXE").has_value());
    }
  }
}

// The first abort answered No lets the wizard stay on its page, and the second, answered Yes, ends
// the run.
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
  // The last page reached is step 3, where Abort_But was clicked.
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
  // The chosen directory already exists when the run is aborted, and it is left in place.
  EXPECT_TRUE(fs::is_directory(Host("drive_c/SUITE")));
  EXPECT_TRUE(Events("status").empty());
}

TEST_F(SetupProgram, NetworkModeInstallsUnattendedAndLeavesItsMarker) {
  for (bool markerBlocked : {false, true}) {
    SCOPED_TRACE(markerBlocked ? "marker cannot be written" : "marker written");
    fs::remove_all(temp / "machine");
    MakeMachine();
    // A directory in the marker's place makes writing it fail.
    if (markerBlocked) fs::create_directory(Host("drive_c/TUVAR.LAN"));
    ProcessResult run = Setup("click Rescue_Ready  # the blank diskette is in A:\n", {"/lan"});
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectExitLast(0);

    auto start = Events("start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].at("mode"), "network");
    EXPECT_EQ(start[0].at("noDiskettePrompts"), "true");
    EXPECT_TRUE(Events("message").empty());
    // In network mode every page event, if there is any, is step 0.
    for (const JournalEntry& page : Events("page")) EXPECT_EQ(page.at("step"), "0");
    EXPECT_TRUE(fs::is_directory(Host("drive_c/NOXWL")));
    if (markerBlocked) {
      EXPECT_TRUE(fs::is_directory(Host("drive_c/TUVAR.LAN")));
    } else {
      std::ifstream marker(Host("drive_c/TUVAR.LAN"), std::ios::binary);
      std::string content((std::istreambuf_iterator<char>(marker)), std::istreambuf_iterator<char>());
      EXPECT_EQ(content, "2.05b\r\n");
    }
  }
}

// Running out of script at a wait gives 3; a command the current window cannot take gives 4.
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
    // Only a bad command (code 4) carries a line number; running out has no line to name.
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
  // The explicit length of 34 writes the NUL and the newline after it; without it, construction
  // from the literal would stop at the NUL.
  std::ofstream(temp / "nul.script") << std::string("click AgreeBut\nclick Forward_But\0\n", 34);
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
      {{"--machine", (temp / "none").string(), "--script", (temp / "nul.script").string()},
       {},
       "nul.script:2: the line holds a NUL byte"},
      {{"--machine", (temp / "none").string(), "--script", "/nonexistent.script"}, {}, "cannot read the script"},
      {{"--machine", (temp / "none").string()},
       {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}},
       "no display"},
  };
  for (const auto& c : cases) {
    ProcessResult run = Program(c.args, c.env);
    // Each bad option, bad script or missing display gives exit code 2.
    EXPECT_EQ(run.code, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  std::ofstream(temp / "empty.script") << "";
  // The empty script parses, so the missing machine directory is what gets reported, again with 2.
  ProcessResult missing = Program({"--machine", (temp / "none").string(), "--script", (temp / "empty.script").string()});
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("no machine at"), std::string::npos) << missing.err;
}

TEST_F(SetupProgram, DemoMachineIsMadeOnFirstUse) {
  std::ofstream(temp / "empty.script") << "# ends at the agreement\n";
  // Without --machine the program uses the demo machine and creates it when it is absent.
  ProcessResult run = Program({"--script", (temp / "empty.script").string()});
  EXPECT_EQ(run.code, 3) << run.err;
  EXPECT_TRUE(fs::exists(temp / "data/noxwall/demo-machine/machine.ini"));
  EXPECT_NE(run.err.find("creating the demo machine"), std::string::npos);
  // The second run uses it as it is.
  run = Program({"--script", (temp / "empty.script").string()});
  EXPECT_EQ(run.code, 3);
  // The second run finds the machine.ini made by the first, so the creation message is not
  // printed.
  EXPECT_EQ(run.err.find("creating the demo machine"), std::string::npos);
}

}  // namespace
}  // namespace nox::e2e
