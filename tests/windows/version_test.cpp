// The system queries follow the prefix's Windows version (HKCU\Software\Wine
// "Version"), as the Windows 95 and Windows NT runs rely on.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/system_restart.h"
#include "platform/win32/win32_machine.h"
#include "support/wine_test_env.h"

namespace nox {
namespace {

TEST(Version, FollowsTheVersionSetForThePrefix) {
  const std::string record = test::WorkDir() + "\\restart.log";
  // The machine is given a file path in this test's own directory.
  Win32Machine machine(Win32MachineOptions{std::filesystem::path(record)});
  // The prefix's Version value decides which row of cases the test expects.
  Result<RegValue> set = machine.Reg().GetValue(RegRoot::CurrentUser, "Software\\Wine", "Version");
  ASSERT_TRUE(set.ok()) << "the test runs in a prefix with a version set";
  const struct {
    const char* version;
    int platform;
    DWORD major, minor, build;
    bool restartWithoutPrivilege;
  } cases[] = {{"win95", kPlatformWindows, 4, 0, 950, true}, {"nt40", kPlatformNt, 4, 0, 1381, false}};
  bool known = false;
  for (const auto& c : cases) {
    if (set.value.Text() != c.version) continue;
    known = true;
    EXPECT_EQ(machine.System().PlatformId(), c.platform);
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, c.major);
    EXPECT_EQ(info.dwMinorVersion, c.minor);
    // Only the low word is compared, since on Windows 95 the high word of the build number holds
    // the major and minor version.
    EXPECT_EQ(info.dwBuildNumber & 0xFFFF, c.build);
    EXPECT_EQ(ExitWindowsEx(machine, kExitWindowsReboot, false), c.restartWithoutPrivilege);
  }
  // Fails for any version other than these two and prints the value that was found.
  EXPECT_TRUE(known) << set.value.Text();
  EXPECT_TRUE(machine.System().ComputerName().ok());
  const std::string windows = machine.System().WindowsDirectory();
  // The comparison ignores case, since Windows paths do.
  EXPECT_EQ(lstrcmpiA(windows.c_str(), "C:\\windows"), 0) << windows;
  const std::string comspec = machine.System().ComSpec();
  EXPECT_TRUE(machine.Files().FileExists(comspec)) << comspec;
  // No '%' left means the environment references in the command interpreter's path were expanded.
  EXPECT_EQ(comspec.find('%'), std::string::npos) << "references are expanded";
}

}  // namespace
}  // namespace nox
