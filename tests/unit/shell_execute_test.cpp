/*
 * Tests ShellExecuteOpen and WinExec on the emulated machine, which find a program by DOS path,
 * bare name or document association and start it as a host process. The test programs are shell
 * scripts written as DOS files. kRecorder saves its arguments, host working directory and
 * variables into machine-directory files that Lines and ReadHost read back. kWaiter holds on until
 * a "go" file appears. Each returned Process is then polled with ExitStatus or waited on with
 * Wait.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ansi_string.h"
#include "platform/emulated/shell/process.h"
#include "support/program_session.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

// Records its arguments (one a line), host working directory and the
// variables it was given into files of the machine directory.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "out=\"$NOXWALL_MACHINE/ran\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.args\"\n"
    "pwd -P > \"$out.pwd\"\n"
    "printf '%s\\n' \"$NOXWALL_PROGRAM\" \"$NOXWALL_CWD\" \"$NOXWALL_SHOW\" \"$NOXWALL_BIN\" > \"$out.env\"\n"
    "touch \"$out\"\n";

// Runs until the file "go" appears in the machine directory (or the
// machine goes), then ends with 7.
constexpr const char* kWaiter =
    "#!/bin/sh\n"
    "while [ ! -e \"$NOXWALL_MACHINE/go\" ] && [ -d \"$NOXWALL_MACHINE\" ]; do sleep 0.02; done\n"
    "exit 7\n";

class ShellExecuteTest : public ::testing::Test {
 protected:
  Result<Process> Open(std::string_view file, std::optional<std::string> params = std::nullopt, ShowMode show = ShowMode::Normal) {
    return ShellExecuteOpen(run.Pc(), file, params, show);
  }
  // Starts, waits for the end, and gives the exit status.
  std::uint32_t RunToEnd(std::string_view file, std::optional<std::string> params = std::nullopt) {
    Result<Process> process = Open(file, std::move(params));
    EXPECT_EQ(process.error, kErrorSuccess) << file;
    // 0xFFFFFFFF stands in for the status when the start failed, after that failure has been
    // reported.
    return process.ok() ? process.value.Wait() : 0xFFFFFFFF;
  }
  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(run.ReadHost(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  test::ProgramSession run;
};

TEST_F(ShellExecuteTest, RefusesWhatCannotBeStarted) {
  run.WriteDos("C:\\NOTES.TXT", "just text");
  run.WriteDos("C:\\TEXT.EXE", "neither a script nor a Windows program");
  IgnoreError(run.Pc().Files().MakeDir("C:\\TOOLS"));
  const struct {
    const char* file;
    Win32Error error;
  } cases[] = {
      {"C:\\MISSING.EXE", kErrorFileNotFound},
      {"C:\\NO\\SUCH\\DIR\\A.EXE", kErrorPathNotFound},
      {"NOSUCH.EXE", kErrorFileNotFound},
      {"", kErrorFileNotFound},
      {"C:\\TOOLS", kErrorAccessDenied},
      {"C:\\NOTES.TXT", kErrorNoAssociation},
      {"C:\\TEXT.EXE", kErrorBadExeFormat},
  };
  // A missing file in an existing folder gives FileNotFound, while a missing folder gives
  // PathNotFound. A folder itself gives AccessDenied, a document without an association gives
  // NoAssociation, and an .EXE holding plain text gives BadExeFormat.
  for (const auto& c : cases) {
    EXPECT_EQ(Open(c.file).error, c.error) << c.file;
  }
}

TEST_F(ShellExecuteTest, WindowsProgramWithoutWineIsRefused) {
  run.WriteDos("C:\\WIN.EXE", std::string("MZ\x90\0\x03", 5) + std::string(100, '\0'));
  const std::string path = std::getenv("PATH");
  // With PATH pointing nowhere no host program is found to run the Windows file, so it is refused
  // as a bad format; PATH is put back right after the call.
  setenv("PATH", "/nonexistent", 1);
  Result<Process> process = Open("C:\\WIN.EXE");
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(process.error, kErrorBadExeFormat);
}

TEST_F(ShellExecuteTest, ScriptGetsSplitParametersDirectoryAndVariables) {
  IgnoreError(run.Pc().Files().MakeDir("C:\\WORK DIR"));
  run.WriteDos("C:\\WORK DIR\\REC.EXE", kRecorder);
  ASSERT_EQ(run.Pc().Files().ChangeDir("C:\\WORK DIR"), kErrorSuccess);
  setenv("NOXWALL_BIN", "/opt/noxwall/bin", 1);

  // Quoted words become one argument, and two backslashes before an escaped quote become one
  // backslash plus the quote. A trailing backslash is kept, and the high ANSI byte arrives as
  // UTF-8.
  EXPECT_EQ(RunToEnd("REC.EXE", std::string(R"(/A "two words" a\\\"q C:\DIR\ caf)") + "\xE9"), 0u);

  EXPECT_EQ(Lines("ran.args"), (std::vector<std::string>{"/A", "two words", R"(a\"q)", R"(C:\DIR\)", "caf\xC3\xA9"}));
  const fs::path workDir = run.Pc().Files().HostPath("C:\\WORK DIR").value;
  // The script runs in the host folder of the DOS current directory, compared in canonical form
  // because pwd -P resolves links.
  EXPECT_EQ(run.ReadHost("ran.pwd"), fs::canonical(workDir).string() + "\n");
  EXPECT_EQ(Lines("ran.env"),
            (std::vector<std::string>{"C:\\WORK DIR\\REC.EXE", "C:\\WORK DIR", "1", "/opt/noxwall/bin"}));
  unsetenv("NOXWALL_BIN");
}

TEST_F(ShellExecuteTest, AbsentParametersGiveNoArguments) {
  run.WriteDos("C:\\REC.PIF", kRecorder);
  EXPECT_EQ(RunToEnd("C:\\REC.PIF"), 0u);
  ASSERT_TRUE(fs::exists(run.Dir() / "ran"));
  // The ran file exists, so the script did run, yet it got no arguments at all.
  EXPECT_TRUE(Lines("ran.args").empty());
}

TEST_F(ShellExecuteTest, ExitStatusIsStillActiveWhileItRuns) {
  run.WriteDos("C:\\WAIT.BAT", kWaiter);
  Result<Process> process = Open("C:\\WAIT.BAT");
  ASSERT_TRUE(process.ok());
  EXPECT_EQ(process.value.ExitStatus(), kStillActive);
  // Asking twice shows that reading the status neither ends the wait nor changes the value.
  EXPECT_EQ(process.value.ExitStatus(), kStillActive);
  std::ofstream(run.Dir() / "go").put('\n');
  EXPECT_EQ(process.value.Wait(), 7u);
  EXPECT_EQ(process.value.ExitStatus(), 7u);
}

TEST_F(ShellExecuteTest, ProcessEndedBySignal) {
  run.WriteDos("C:\\WAIT.COM", kWaiter);
  Result<Process> process = Open("C:\\WAIT.COM");
  ASSERT_TRUE(process.ok());
  ::kill(HostProcessId(process.value), SIGTERM);
  // A process killed by a signal reports 128 plus the signal number, as shells do.
  EXPECT_EQ(process.value.Wait(), 128u + SIGTERM);
}

TEST_F(ShellExecuteTest, BareNameSearchOrder) {
  FileSystem& files = run.Pc().Files();
  IgnoreError(files.MakeDir("C:\\HERE"));
  const char* places[] = {"C:\\HERE\\FIND.EXE", "C:\\windows\\FIND.EXE", "C:\\windows\\SYSTEM\\FIND.EXE"};
  for (const char* place : places) run.WriteDos(place, kRecorder);
  IgnoreError(files.ChangeDir("C:\\HERE"));
  // Each found copy is deleted, so the next run must find the next place in order: the current
  // directory, then the Windows folder, then its SYSTEM folder.
  for (const char* expected : places) {
    EXPECT_EQ(RunToEnd("FIND.EXE"), 0u);
    EXPECT_EQ(Lines("ran.env").at(0), expected);
    IgnoreError(files.Delete(expected));
  }
  EXPECT_EQ(Open("FIND.EXE").error, kErrorFileNotFound);

  // A name without extension is a program file found with one.
  run.WriteDos("C:\\WINDOWS\\NOEXT.COM", kRecorder);
  EXPECT_EQ(RunToEnd("noext"), 0u);
  // The comparison ignores case because the found path may be spelled differently from how it was
  // written.
  EXPECT_TRUE(SameText(Lines("ran.env").at(0), "C:\\WINDOWS\\NOEXT.COM")) << Lines("ran.env").at(0);
}

TEST_F(ShellExecuteTest, DocumentOpensThroughItsAssociation) {
  Registry& reg = run.Pc().Reg();
  IgnoreError(reg.CreateKey(RegRoot::ClassesRoot, ".DOT"));
  IgnoreError(reg.SetValue(RegRoot::ClassesRoot, ".DOT", "", RegValue::String("Test.Template")));
  IgnoreError(reg.CreateKey(RegRoot::ClassesRoot, "Test.Template\\shell\\open\\command"));
  IgnoreError(reg.SetValue(RegRoot::ClassesRoot, "Test.Template\\shell\\open\\command", "",
               RegValue::String("C:\\Program Files\\WP\\WP.EXE /open \"%1\" %*")));
  IgnoreError(run.Pc().Files().MakeDir("C:\\Program Files\\WP"));
  run.WriteDos("C:\\Program Files\\WP\\WP.EXE", kRecorder);
  run.WriteDos("C:\\WINDOWS\\MACREMOV.DOT", "template");
  run.WriteDos("C:\\WINDOWS\\OTHER.XYZ", "no association");

  EXPECT_EQ(RunToEnd("macremov.dot", std::string("extra")), 0u);
  // %1 becomes the document's full path, quoted so it stays one argument, and %* adds the given
  // parameters; the bare name was found in the Windows folder.
  EXPECT_EQ(Lines("ran.args"), (std::vector<std::string>{"/open", "C:\\windows\\macremov.dot", "extra"}));
  EXPECT_EQ(Lines("ran.env").at(0), "C:\\Program Files\\WP\\WP.EXE");
  EXPECT_EQ(Open("OTHER.XYZ").error, kErrorNoAssociation);

  // An association whose program is missing is refused like the program.
  IgnoreError(reg.SetValue(RegRoot::ClassesRoot, "Test.Template\\shell\\open\\command", "",
               RegValue::String("C:\\GONE\\WP.EXE \"%1\"")));
  // C:\GONE does not exist, so the error is PathNotFound, as for a direct start of that program.
  EXPECT_EQ(Open("MACREMOV.DOT").error, kErrorPathNotFound);
}

TEST_F(ShellExecuteTest, WinExecWaitsUntilTheProgramIsReady) {
  // Gets ready, closes its readiness descriptor, then goes on running.
  run.WriteDos("C:\\READY.EXE",
               "#!/bin/sh\n"
               "touch \"$NOXWALL_MACHINE/ready\"\n"
               "eval \"exec $NOXWALL_READY_FD>&-\"\n"
               "while [ ! -e \"$NOXWALL_MACHINE/go\" ] && [ -d \"$NOXWALL_MACHINE\" ]; do sleep 0.02; done\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WinExec(run.Pc(), "C:\\READY.EXE /X", ShowMode::Normal), kWinExecStarted);
  // WinExec returns once the readiness descriptor closes, well before the script could end, since
  // it ends only after go is written.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_TRUE(fs::exists(run.Dir() / "ready"));
  std::ofstream(run.Dir() / "go").put('\n');

  EXPECT_EQ(WinExec(run.Pc(), "NOSUCH.EXE", ShowMode::Normal), kErrorFileNotFound);
  run.WriteDos("C:\\TEXT.EXE", "plain text");
  // WinExec reports its own codes for a start and for a bad format, and the Win32 error for a
  // missing file.
  EXPECT_EQ(WinExec(run.Pc(), "C:\\TEXT.EXE", ShowMode::Normal), kWinExecBadFormat);
}

}  // namespace
}  // namespace nox
