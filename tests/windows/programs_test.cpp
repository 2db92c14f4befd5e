// Programs started through the shell and waited for, other programs'
// windows, the restart request and AV.DLL, under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/av_library.h"
#include "platform/win32/other_windows.h"
#include "platform/win32/program_start.h"
#include "platform/win32/program_wait.h"
#include "platform/win32/restart.h"
#include "support/wine_test_env.h"

namespace nox::win32 {
namespace {

using test::BinDir;
using test::WorkDir;

std::uint64_t ProcessorTime100ns() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  return ticks(kernel) + ticks(user);
}

TEST(Programs, StartedProgramIsWaitedForAndGivesItsExitCode) {
  const struct {
    const char* params;
    std::uint32_t code;
  } cases[] = {{"0 0", 0}, {"50 42", 42}, {"0 259", 259}};
  for (const auto& c : cases) {
    Result<Process> started = ShellExecuteOpen(BinDir() + "\\nox_test_child.exe", std::string(c.params), SW_SHOWNORMAL);
    ASSERT_TRUE(started.ok()) << started.error;
    ASSERT_TRUE(started.value.Valid());
    EXPECT_EQ(WaitForProgram(started.value), c.code) << c.params;
  }
}

TEST(Programs, RefusedStartsGiveTheShellsError) {
  EXPECT_EQ(ShellExecuteOpen(WorkDir() + "\\NOTHERE.EXE", std::nullopt, SW_SHOWNORMAL).error, kErrorFileNotFound);
  ASSERT_TRUE(test::WriteWholeFile(WorkDir() + "\\DOC.NOXNOASSOC", "text"));
  // Windows answers a document without association with 1155; Wine's shell
  // tries it as a program and answers 193.
  const Win32Error error = ShellExecuteOpen(WorkDir() + "\\DOC.NOXNOASSOC", std::nullopt, SW_SHOWNORMAL).error;
  EXPECT_TRUE(error == 1155u || error == 193u) << error;
}

TEST(Programs, StartByCommandLineReturnsOnceTheProgramWaitsForInput) {
  const std::string log = WorkDir() + "\\programs.log";
  SetEnvironmentVariableA("NOXWALL_PROGRAMS_LOG", log.c_str());
  const std::string title = "Real-Time Macro-Virus Protection";
  EXPECT_GT(StartByCommandLine("\"" + BinDir() + "\\RESIDENT.EXE\" \"" + title + "\"", SW_SHOWMINNOACTIVE), 31u);
  HWND window = FindWindowByTitle(title);
  ASSERT_NE(window, nullptr) << "the window is there when the start returns";
  SendMessageAndWait(window, kWmClose);
  SetEnvironmentVariableA("NOXWALL_PROGRAMS_LOG", nullptr);

  EXPECT_EQ(StartByCommandLine(WorkDir() + "\\NOTHERE.EXE /X", SW_SHOWNORMAL), 2u);
  ASSERT_TRUE(test::WriteWholeFile(WorkDir() + "\\TEXT.EXE", "not a program"));
  EXPECT_EQ(StartByCommandLine(WorkDir() + "\\TEXT.EXE", SW_SHOWNORMAL), kWinExecBadFormat);
}

// The wait must let this program's windows work and sleep in between: a
// message posted during the wait is handled, and a second-long wait costs
// next to no processor time.
int gHandled = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) ++gHandled;
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Programs, WaitHandlesMessagesAndCostsNoProcessorTime) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = CountingProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "NoxWaitTest";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA("NoxWaitTest", "wait test", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  Result<Process> started = ShellExecuteOpen(BinDir() + "\\nox_test_child.exe", std::string("1000 7"), SW_SHOWNORMAL);
  ASSERT_TRUE(started.ok()) << started.error;
  PostMessageA(window, WM_USER + 1, 0, 0);
  const std::uint64_t before = ProcessorTime100ns();
  const DWORD startTick = GetTickCount();
  EXPECT_EQ(WaitForProgram(started.value), 7u);
  const DWORD elapsedMs = GetTickCount() - startTick;
  const std::uint64_t usedMs = (ProcessorTime100ns() - before) / 10000;
  EXPECT_EQ(gHandled, 1);
  EXPECT_GE(elapsedMs, 500u) << "the child sleeps a second";
  // A polling loop would use the whole second; 5 % of it is a generous bound.
  EXPECT_LT(usedMs, 50u) << "processor time spent in a wait of " << elapsedMs << " ms";
  DestroyWindow(window);
}

TEST(OtherWindows, ResidentProgramIsFoundSentTheSuiteMessageAndClosed) {
  const std::string log = WorkDir() + "\\programs.log";
  SetEnvironmentVariableA("NOXWALL_PROGRAMS_LOG", log.c_str());
  const std::string title = "32-bit Anti-Virus Protection";
  EXPECT_EQ(FindWindowByTitle(title), nullptr);
  Result<Process> started = ShellExecuteOpen(BinDir() + "\\RESIDENT.EXE", "\"" + title + "\"", SW_SHOWNORMAL);
  ASSERT_TRUE(started.ok()) << started.error;
  // Ready once its message loop waits for input.
  WaitForInputIdle(started.value.Handle(), 10000);
  HWND window = FindWindowByTitle(title);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(FindWindowByTitle("32-bit Anti-Virus"), nullptr) << "titles match exactly";

  SendMessageAndWait(window, kSuiteMessage);
  SendMessageAndWait(window, kWmClose);
  EXPECT_EQ(WaitForProgram(started.value), 0u);
  EXPECT_EQ(FindWindowByTitle(title), nullptr);

  std::vector<std::string> what;
  for (const std::string& line : test::ReadLines(log)) {
    const std::size_t program = line.find('\t');
    const std::size_t details = line.rfind('\t');
    what.push_back(line.substr(0, program) + " " + line.substr(details + 1));
  }
  EXPECT_EQ(what, (std::vector<std::string>{"start \"" + title + "\"", "window " + title, "message 0x0420 0 0",
                                            "message 0x0010 0 0", "closed " + title, "end 0"}));
  SetEnvironmentVariableA("NOXWALL_PROGRAMS_LOG", nullptr);
}

TEST(Restart, PrivilegeIsTurnedOnAndTheRequestRecorded) {
  EnableShutdownPrivilege();
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  LUID shutdown;
  ASSERT_TRUE(LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &shutdown));
  char buffer[4096];
  DWORD size = 0;
  ASSERT_TRUE(GetTokenInformation(token, TokenPrivileges, buffer, sizeof buffer, &size));
  CloseHandle(token);
  const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer);
  bool enabled = false;
  for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
    const LUID_AND_ATTRIBUTES& p = privileges->Privileges[i];
    if (p.Luid.LowPart == shutdown.LowPart && p.Luid.HighPart == shutdown.HighPart) {
      enabled = (p.Attributes & SE_PRIVILEGE_ENABLED) != 0;
    }
  }
  EXPECT_TRUE(enabled);

  const std::string record = WorkDir() + "\\restart.log";
  EXPECT_TRUE(RequestExitWindows(kExitWindowsReboot, record));
  EXPECT_EQ(test::ReadWholeFile(record), "ExitWindowsEx 0x2\r\n");
}

TEST(Programs, AvLibraryExportNineIsCalled) {
  const std::string log = WorkDir() + "\\av.log";
  SetEnvironmentVariableA("NOXWALL_PROGRAMS_LOG", log.c_str());
  EXPECT_EQ(CallAvOrdinal9(BinDir() + "\\AV.DLL"), kErrorSuccess);
  const std::vector<std::string> lines = test::ReadLines(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 7), "called\t");
  EXPECT_EQ(lines[0].substr(lines[0].size() - 9), "ordinal 9");
  EXPECT_EQ(CallAvOrdinal9(WorkDir() + "\\AV.DLL"), 126u) << "no library";
  SetEnvironmentVariableA("NOXWALL_PROGRAMS_LOG", nullptr);
}

}  // namespace
}  // namespace nox::win32
