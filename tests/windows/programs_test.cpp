// Programs started through the shell and waited for, other programs'
// windows, the restart request and AV.DLL: the Win32 backend under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/engine_library.h"
#include "platform/other_windows.h"
#include "platform/shell_execute.h"
#include "platform/system_restart.h"
#include "platform/text_file.h"
#include "platform/win32/av_library.h"
#include "platform/win32/win32_machine.h"
#include "support/message_loop_ui.h"
#include "support/wine_test_env.h"

namespace nox {
namespace {

using test::BinDir;
using test::WorkDir;

// Adds this process's kernel and user times. FILETIME counts 100-ns units, so dividing by 10000
// gives milliseconds.
std::uint64_t ProcessorTime100ns() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return ticks(kernel) + ticks(user);
}

// The suite's programs log to this file while the test runs.
class ProgramsLog {
 public:
  // The variable lives as long as the object, so every program started meanwhile inherits the log
  // path. The destructor removes it.
  ProgramsLog() : path_(WorkDir() + "\\programs.log") { SetEnvironmentVariableA("NOXWALL_PROGRAMS_LOG", path_.c_str()); }
  ~ProgramsLog() { SetEnvironmentVariableA("NOXWALL_PROGRAMS_LOG", nullptr); }
  // WHAT and DETAILS of each line.
  std::vector<std::string> Lines() const {
    std::vector<std::string> what;
    for (const std::string& line : test::ReadLines(path_)) {
      // Keeps the text before the first tab and after the last tab. A line with no tab therefore
      // comes out as itself twice, joined by a space.
      what.push_back(line.substr(0, line.find('\t')) + " " + line.substr(line.rfind('\t') + 1));
    }
    return what;
  }

 private:
  std::string path_;
};

// Each test gets its own machine and a message-loop UI. Waits go through ui so that events keep
// running during them.
class Programs : public ::testing::Test {
 protected:
  // Waits for a program as the installation does: through the user
  // interface's wait on the process's end.
  std::uint32_t WaitThroughUi(Process& process) {
    while (process.ExitStatus() == kStillActive) ui.WaitForEvents(process.EndHandle());
    // The loop ends only when the status is no longer kStillActive. Each WaitForEvents returns on
    // a message or on the end handle.
    return process.ExitStatus();
  }

  Win32Machine machine;
  test::MessageLoopUi ui;
};

TEST_F(Programs, StartedProgramIsWaitedForAndGivesItsExitCode) {
  const struct {
    const char* params;
    std::uint32_t code;
  } cases[] = {{"0 0", 0}, {"50 42", 42}, {"0 259", 259}};
  for (const auto& c : cases) {
    Result<Process> started =
        ShellExecuteOpen(machine, BinDir() + "\\nox_test_child.exe", std::string(c.params), ShowMode::Normal);
    ASSERT_TRUE(started.ok()) << started.error;
    ASSERT_TRUE(started.value.Valid());
    EXPECT_NE(started.value.EndHandle(), kNoWaitHandle);
    // Wait returns the child's exit code, and ExitStatus gives the same code afterwards. A default
    // Process has status 0 and no end handle.
    EXPECT_EQ(started.value.Wait(), c.code) << c.params;
    EXPECT_EQ(started.value.ExitStatus(), c.code) << "an ended program keeps its code";
  }
  EXPECT_EQ(Process().ExitStatus(), 0u);
  EXPECT_EQ(Process().EndHandle(), kNoWaitHandle);
}

TEST_F(Programs, RefusedStartsGiveTheShellsError) {
  // Shell start errors come back as Win32 codes: a missing file gives file-not-found and a
  // directory gives access denied.
  EXPECT_EQ(ShellExecuteOpen(machine, WorkDir() + "\\NOTHERE.EXE", std::nullopt, ShowMode::Normal).error,
            kErrorFileNotFound);
  EXPECT_EQ(ShellExecuteOpen(machine, WorkDir(), std::nullopt, ShowMode::Normal).error, kErrorAccessDenied)
      << "a directory";
  ASSERT_EQ(WriteWholeFile(machine.Files(), WorkDir() + "\\DOC.NOXNOASSOC", "text"), kErrorSuccess);
  // Windows answers a document without association with 1155; Wine's shell
  // tries it as a program and answers 193.
  const Win32Error error =
      ShellExecuteOpen(machine, WorkDir() + "\\DOC.NOXNOASSOC", std::nullopt, ShowMode::Normal).error;
  EXPECT_TRUE(error == kErrorNoAssociation || error == kErrorBadExeFormat) << error;
}

TEST_F(Programs, StartByCommandLineReturnsOnceTheProgramWaitsForInput) {
  ProgramsLog log;
  const std::string title = "Real-Time Macro-Virus Protection";
  // WinExec returns only after the program waits for input. That is why the window can be found at
  // once, without polling.
  EXPECT_EQ(WinExec(machine, "\"" + BinDir() + "\\RESIDENT.EXE\" \"" + title + "\"", ShowMode::MinNoActive),
            kWinExecStarted);
  const std::optional<OtherWindow> window = FindWindowByTitle(machine, title);
  ASSERT_TRUE(window) << "the window is there when the start returns";
  SendMessageAndWait(*window, kWmClose);

  // A missing program gives 2, and a text file named .EXE gives the bad-format result.
  EXPECT_EQ(WinExec(machine, WorkDir() + "\\NOTHERE.EXE /X", ShowMode::Normal), 2u);
  ASSERT_EQ(WriteWholeFile(machine.Files(), WorkDir() + "\\TEXT.EXE", "not a program"), kErrorSuccess);
  EXPECT_EQ(WinExec(machine, WorkDir() + "\\TEXT.EXE", ShowMode::Normal), kWinExecBadFormat);
}

// The wait lets this program's windows work and sleeps in between: a
// message posted during the wait is handled, and a second-long wait costs
// next to no processor time.
int gHandled = 0;

// Counts the test's WM_USER + 1 messages and passes everything else to the default procedure.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) ++gHandled;
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(Programs, WaitHandlesMessagesAndCostsNoProcessorTime) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = CountingProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "NoxWaitTest";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA("NoxWaitTest", "wait test", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  Result<Process> started =
      ShellExecuteOpen(machine, BinDir() + "\\nox_test_child.exe", std::string("2000 7"), ShowMode::Normal);
  ASSERT_TRUE(started.ok()) << started.error;
  // The message is posted before the wait starts, so only the wait's own message handling can
  // deliver it.
  PostMessageA(window, WM_USER + 1, 0, 0);
  const std::uint64_t before = ProcessorTime100ns();
  const DWORD startTick = GetTickCount();
  EXPECT_EQ(WaitThroughUi(started.value), 7u);
  const DWORD elapsedMs = GetTickCount() - startTick;
  const std::uint64_t usedMs = (ProcessorTime100ns() - before) / 10000;
  EXPECT_EQ(gHandled, 1);
  EXPECT_GE(elapsedMs, 1500u) << "the child sleeps two seconds";
  EXPECT_LE(ui.Wakes(), 20) << "the wait wakes for messages and the end, not in a loop";
  // A polling loop would use the whole two seconds; 1 % of them is the bound.
  EXPECT_LE(usedMs, elapsedMs / 100) << "processor time spent in a wait of " << elapsedMs << " ms";
  std::printf("wait for a program of %lu ms: %llu ms of processor time, %d wakes\n", elapsedMs,
              static_cast<unsigned long long>(usedMs), ui.Wakes());
  DestroyWindow(window);
}

TEST_F(Programs, ResidentProgramIsFoundSentTheSuiteMessageAndClosed) {
  ProgramsLog log;
  const std::string title = "32-bit Anti-Virus Protection";
  EXPECT_FALSE(FindWindowByTitle(machine, title));
  Result<Process> started = ShellExecuteOpen(machine, BinDir() + "\\RESIDENT.EXE", "\"" + title + "\"", ShowMode::Normal);
  ASSERT_TRUE(started.ok()) << started.error;
  // ShellExecuteOpen returns before the window exists, so the test lets events run until it
  // appears.
  ASSERT_TRUE(ui.RunUntil([&] { return FindWindowByTitle(machine, title).has_value(); }));
  const std::optional<OtherWindow> window = FindWindowByTitle(machine, title);
  EXPECT_EQ(window->title, title);
  EXPECT_FALSE(FindWindowByTitle(machine, "32-bit Anti-Virus")) << "titles match exactly";

  SendMessageAndWait(*window, 0x420);
  SendMessageAndWait(*window, kWmClose);
  EXPECT_EQ(WaitThroughUi(started.value), 0u);
  EXPECT_FALSE(FindWindowByTitle(machine, title));
  EXPECT_EQ(SendMessageAndWait(*window, kWmClose), 0) << "a window that has gone answers 0";
  // The log must show the start, the window, both messages in the order sent, the close and exit
  // code 0.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"start \"" + title + "\"", "window " + title, "message 0x0420 0 0",
                                                   "message 0x0010 0 0", "closed " + title, "end 0"}));
}

TEST_F(Programs, RestartIsRecordedWhenTheHostSaysSoAndNeedsThePrivilegeOnNt) {
  const std::string record = WorkDir() + "\\restart.log";
  // With a record path, restart requests are written to that file. Each accepted call adds one
  // "ExitWindowsEx 0x2" line.
  Win32Machine recording(Win32MachineOptions{std::filesystem::path(record)});
  const bool nt = recording.System().PlatformId() == kPlatformNt;
  // On NT the call without the privilege flag is refused and writes nothing. Elsewhere it
  // succeeds, so two lines are expected there.
  EXPECT_EQ(ExitWindowsEx(recording, kExitWindowsReboot, false), !nt);
  EXPECT_TRUE(ExitWindowsEx(recording, kExitWindowsReboot, true));
  EXPECT_EQ(ReadWholeFile(recording.Files(), record).value,
            nt ? "ExitWindowsEx 0x2\r\n" : "ExitWindowsEx 0x2\r\nExitWindowsEx 0x2\r\n");
}

TEST_F(Programs, AvLibraryExportNineIsCalled) {
  ProgramsLog log;
  // The library is found beside the program, as the system looks for it.
  CallEngineLibraryOrdinal9();
  // CallEngineLibraryOrdinal9 writes the first log line. The direct call by path writes the
  // second, "called ordinal 9".
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(win32::CallAvOrdinal9(BinDir() + "\\AV.DLL"), kErrorSuccess);
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "called ordinal 9");
  EXPECT_EQ(win32::CallAvOrdinal9(WorkDir() + "\\AV.DLL"), 126u) << "no library";
}

}  // namespace
}  // namespace nox
