/*
 * Runs emulated programs whose executables are scripts played by the built noxwall-standin binary.
 * It checks their effects on the emulated drives, registry and windows, and the tab-separated
 * lines they append to logs/programs.log on the host. The fixture finds the binary in SetUp,
 * exposes its directory through NOXWALL_BIN, installs each script at a DOS path and reads the log
 * back line by line. Each test then drives programs through RunProgram, WinExec or window
 * messages.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/run_program.h"
#include "platform/other_windows.h"
#include "platform/shell_execute.h"
#include "demo/suite_standins.h"
#include "support/program_session.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

// The suite's programs played by the built noxwall-standin.
class StandinTest : public ::testing::Test {
 protected:
  // Stops the test if the binary is missing. The variable is overwritten on every setup and
  // cleared again in TearDown; whatever MakeDir returns is ignored.
  void SetUp() override {
    const fs::path bin = test::BuiltProgramsDir();
    ASSERT_TRUE(fs::exists(bin / "noxwall-standin")) << "noxwall-standin is not built in " << bin;
    setenv("NOXWALL_BIN", bin.c_str(), 1);
    run.session.ApplicationTitle = "NOXWALL Setup";
    IgnoreError(run.Pc().Files().MakeDir("C:\\NOXWALL"));
  }
  void TearDown() override { unsetenv("NOXWALL_BIN"); }

  void Install(const std::string& path, const std::string& script) { run.WriteDos(path, script); }
  void InstallStandin(const char* fileName) {
    // FindStandin must know the file name, since its result is dereferenced directly.
    Install(std::string("C:\\NOXWALL\\") + fileName, StandinScript(FindStandin(fileName)->mode));
  }
  // Each line is one event with tab-separated fields: event kind, program path, working directory,
  // then a detail such as the arguments.
  std::vector<std::string> Log() {
    std::istringstream in(run.ReadHost("logs/programs.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Exists(const char* path) { return run.Pc().Files().FileExists(path); }

  test::ProgramSession run;
};

TEST_F(StandinTest, TuvarSecureVaccinatesItsDriveRootAndDirectory) {
  InstallStandin("TUVAR.EXE");
  IgnoreError(run.Pc().Files().ChangeDir("C:\\NOXWALL"));

  // /VERIFY leaves no vaccine file behind; /SECURE then writes one in the drive root and one in
  // the program's directory.
  EXPECT_TRUE(RunProgram(run.session, "C:\\NOXWALL\\TUVAR.EXE", std::string("/VERIFY"), ShowMode::Normal, ProgramWait::UntilEnd));
  EXPECT_FALSE(Exists("C:\\VACCINE.ATV"));
  EXPECT_TRUE(RunProgram(run.session, "C:\\NOXWALL\\TUVAR.EXE", std::string("/SECURE"), ShowMode::Normal, ProgramWait::UntilEnd));
  EXPECT_TRUE(Exists("C:\\VACCINE.ATV"));
  EXPECT_TRUE(Exists("C:\\NOXWALL\\VACCINE.ATV"));

  // Both runs log a start line carrying the program, its working directory and its arguments, in
  // run order.
  const std::vector<std::string> log = Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "start\tC:\\NOXWALL\\TUVAR.EXE\tC:\\NOXWALL\t/VERIFY");
  EXPECT_EQ(log[1], "start\tC:\\NOXWALL\\TUVAR.EXE\tC:\\NOXWALL\t/SECURE");
}

TEST_F(StandinTest, SystemTransferGoesThroughTheDisketteLimits) {
  InstallStandin("SYSCA.PIF");
  FileSystem& files = run.Pc().Files();
  const std::string sysca = "C:\\NOXWALL\\SYSCA.PIF";
  // The machine's command interpreter, as Wine names it.
  const std::string interpreter = run.Pc().System().ComSpec();
  ASSERT_EQ(interpreter, "C:\\windows\\system32\\cmd.exe");
  const std::string copied = "A:\\cmd.exe";
  struct Outcome {
    bool io, msdos, command;
  };
  // At 3000 bytes the two system files still fit but the copied interpreter does not; a
  // write-protected disk receives nothing.
  const struct {
    const char* capacity;
    bool writeProtected;
    Outcome expected;
  } cases[] = {
      {"1457664", false, {true, true, true}},
      {"3000", false, {true, true, false}},  // the interpreter no longer fits
      {"1457664", true, {false, false, false}},
  };
  for (const auto& c : cases) {
    // Write protection is lifted first so the previous case's files can have their attributes
    // cleared and be deleted; only then are this case's capacity and protection applied.
    run.Pc().Settings().Set("Drive A:", "WriteProtected", "no");
    for (const std::string& name : {std::string("A:\\IO.SYS"), std::string("A:\\MSDOS.SYS"), copied}) {
      IgnoreError(files.SetAttributes(name, kAttrNormal));
      IgnoreError(files.Delete(name));
    }
    run.Pc().Settings().Set("Drive A:", "Capacity", c.capacity);
    run.Pc().Settings().Set("Drive A:", "WriteProtected", c.writeProtected ? "yes" : "no");
    EXPECT_TRUE(RunProgram(run.session, sysca, std::string("C: A:"), ShowMode::Normal, ProgramWait::UntilEnd));
    // The trace is added after the run, so it labels only the expectations that follow.
    SCOPED_TRACE(std::string(c.capacity) + (c.writeProtected ? " write-protected" : ""));
    EXPECT_EQ(Exists("A:\\IO.SYS"), c.expected.io);
    EXPECT_EQ(Exists("A:\\MSDOS.SYS"), c.expected.msdos);
    EXPECT_EQ(Exists(copied.c_str()), c.expected.command);
  }
  // A final transfer onto an open full-size disk checks that IO.SYS takes the attributes of
  // C:\IO.SYS and that the interpreter copy has the original's size.
  run.Pc().Settings().Set("Drive A:", "WriteProtected", "no");
  run.Pc().Settings().Set("Drive A:", "Capacity", "1457664");
  ASSERT_TRUE(RunProgram(run.session, sysca, std::string("C: A:"), ShowMode::Normal, ProgramWait::UntilEnd));
  EXPECT_EQ(files.GetAttributes("A:\\IO.SYS").value, files.GetAttributes("C:\\IO.SYS").value);
  Result<DosFile> copy = files.Open(copied, OpenMode::Read);
  Result<DosFile> original = files.Open(interpreter, OpenMode::Read);
  ASSERT_TRUE(copy.ok() && original.ok());
  EXPECT_EQ(copy.value.Size().value, original.value.Size().value);
}

TEST_F(StandinTest, WordProcessorOpensTheTemplateItIsAssociatedWith) {
  Registry& reg = run.Pc().Reg();
  // The .DOT extension maps to a class whose open command starts the word processor with the
  // document path in quotes.
  IgnoreError(reg.CreateKey(RegRoot::ClassesRoot, ".DOT"));
  IgnoreError(reg.SetValue(RegRoot::ClassesRoot, ".DOT", "", RegValue::String("WordProc.Template")));
  IgnoreError(reg.CreateKey(RegRoot::ClassesRoot, "WordProc.Template\\shell\\open\\command"));
  IgnoreError(reg.SetValue(RegRoot::ClassesRoot, "WordProc.Template\\shell\\open\\command", "",
               RegValue::String(std::string(kWordProcessorFile) + " \"%1\"")));
  IgnoreError(run.Pc().Files().MakeDir(kWordProcessorDir));
  Install(kWordProcessorFile, StandinScript("WORDPROC"));
  run.WriteDos("C:\\NOXWALL\\MACREMOV.DOT", "0123456789");
  IgnoreError(run.Pc().Files().ChangeDir("C:\\NOXWALL"));

  // Given a document and no arguments, RunProgram reaches the word processor through that
  // association.
  EXPECT_TRUE(RunProgram(run.session, "MACREMOV.DOT", std::nullopt, ShowMode::Normal, ProgramWait::UntilEnd));
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 2u);
  // The second line shows the word processor opening the document from C:\NOXWALL, with the 10
  // bytes written above.
  EXPECT_EQ(log[1], "opened\tC:\\WORDPROC\\WORDPROC.EXE\tC:\\NOXWALL\tC:\\NOXWALL\\MACREMOV.DOT (10 bytes)");
}

TEST_F(StandinTest, ResidentProgramRecordsMessagesAndEndsOnClose) {
  const struct {
    std::string file;
    std::string script;
    std::string title;
  } residents[] = {
      {"C:\\NOXWALL\\AVLOAD32.EXE", StandinScript("AVLOAD32"), "NOXWALL Real-Time Protection"},
      {"C:\\NOXWALL\\DAVEVAR.EXE", ResidentStandinScript("DaVevarDDE"), "DaVevarDDE"},
  };
  // One resident uses the suite's own script; the other is built by the resident-script helper
  // with the title as its window name.
  for (const auto& resident : residents) {
    SCOPED_TRACE(resident.title);
    Install(resident.file, resident.script);
    // Returns once the program is ready, so its window is open by then.
    ASSERT_EQ(WinExec(run.Pc(), resident.file, ShowMode::Normal), kWinExecStarted);
    std::optional<OtherWindow> window = FindWindowByTitle(run.Pc(), resident.title);
    ASSERT_TRUE(window);

    // An ordinary message is logged with both parameters as 0 and leaves the window open. The
    // close message logs the title and ends the program, so the window disappears.
    SendMessageAndWait(*window, 0x420);
    EXPECT_EQ(Log().back(), "message\t" + resident.file + "\tC:\\\t0x0420 0 0");
    EXPECT_TRUE(FindWindowByTitle(run.Pc(), resident.title));

    SendMessageAndWait(*window, kWmClose);
    EXPECT_EQ(Log().back(), "closed\t" + resident.file + "\tC:\\\t" + resident.title);
    EXPECT_FALSE(FindWindowByTitle(run.Pc(), resident.title));
  }
}

}  // namespace
}  // namespace nox
