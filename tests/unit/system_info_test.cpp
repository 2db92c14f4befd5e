/*
 * Tests EmulatedSystemInfo over an EmulatedRegistry kept in two hive files in a temporary folder.
 * Each test writes registry values through Set: chiefly the Wine version under the current user
 * and environment values under the local machine. It then reads back the platform id, Windows
 * folder, command interpreter and computer name.
 */
#include "platform/system_info.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/emulated/registry/emulated_registry.h"
#include "support/hive_files.h"

namespace nox {
namespace {

constexpr const char* kEnvironment = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr const char* kCurrentVersion = "Software\\Microsoft\\Windows NT\\CurrentVersion";

class SystemInfoTest : public ::testing::Test {
 protected:
  // Members are constructed in declaration order, so dir_ exists before the registry opens its
  // files in it, and the registry exists before system_ reads it.
  SystemInfoTest() : registry_(dir_ / "system.reg", dir_ / "user.reg", {}), system_(registry_) {}

  void Set(RegRoot root, const char* key, const char* name, RegValue value) {
    ASSERT_EQ(registry_.CreateKey(root, key), kErrorSuccess);
    ASSERT_EQ(registry_.SetValue(root, key, name, value), kErrorSuccess);
  }
  void SetVersion(const char* version) { Set(RegRoot::CurrentUser, "Software\\Wine", "Version", RegValue::String(version)); }
  // Expandable-string data carries its terminating NUL, hence the '\0' appended to the text.
  static RegValue Expandable(const std::string& text) { return RegValue{kRegExpandSz, text + '\0'}; }

  test::TempDir dir_;
  EmulatedRegistry registry_;
  EmulatedSystemInfo system_;
};

TEST_F(SystemInfoTest, PlatformFollowsTheWineVersion) {
  EXPECT_EQ(system_.PlatformId(), kPlatformNt);  // no version: Wine's default is an NT one
  // Version names match regardless of case ("WIN98"), and an unknown name counts as NT, just like
  // no version at all.
  const std::pair<const char*, int> cases[] = {
      {"win95", kPlatformWindows}, {"WIN98", kPlatformWindows}, {"winme", kPlatformWindows},
      {"win31", kPlatformWin32s},  {"nt40", kPlatformNt},       {"nt351", kPlatformNt},
      {"win2k", kPlatformNt},      {"winxp", kPlatformNt},      {"win10", kPlatformNt},
      {"win11", kPlatformNt},      {"bogus", kPlatformNt},
  };
  for (const auto& [version, platform] : cases) {
    SetVersion(version);
    EXPECT_EQ(system_.PlatformId(), platform) << version;
  }
}

TEST_F(SystemInfoTest, WindowsDirectoryAndComSpecDefaults) {
  SetVersion("win95");
  EXPECT_EQ(system_.WindowsDirectory(), "C:\\WINDOWS");
  EXPECT_EQ(system_.ComSpec(), "C:\\COMMAND.COM");
  SetVersion("nt40");
  EXPECT_EQ(system_.WindowsDirectory(), "C:\\WINNT");
  EXPECT_EQ(system_.ComSpec(), "C:\\WINNT\\SYSTEM32\\CMD.EXE");
  // SystemRoot overrides the default and loses its trailing backslash, and the NT command
  // interpreter path follows it.
  Set(RegRoot::LocalMachine, kCurrentVersion, "SystemRoot", RegValue::String("D:\\NT\\"));
  EXPECT_EQ(system_.WindowsDirectory(), "D:\\NT");
  EXPECT_EQ(system_.ComSpec(), "D:\\NT\\SYSTEM32\\CMD.EXE");
}

TEST_F(SystemInfoTest, ComSpecReferencesAreExpanded) {
  SetVersion("win95");
  Set(RegRoot::LocalMachine, kEnvironment, "ToolDir", Expandable("%windir%\\tools"));
  Set(RegRoot::LocalMachine, kEnvironment, "Loop", Expandable("%Loop%"));
  // Names match regardless of case, and a value may itself hold references (ToolDir). Unknown
  // names stay as written, a percent sign that starts no reference is kept, and a value that
  // refers to itself is left unexpanded.
  const std::pair<const char*, const char*> cases[] = {
      {"%SystemRoot%\\system32\\cmd.exe", "C:\\WINDOWS\\system32\\cmd.exe"},
      {"%WINDIR%\\COMMAND.COM", "C:\\WINDOWS\\COMMAND.COM"},
      {"%tooldir%\\4dos.com", "C:\\WINDOWS\\tools\\4dos.com"},
      {"%NOPE%\\%windir%\\x", "%NOPE%\\C:\\WINDOWS\\x"},
      {"50%%windir%", "50%C:\\WINDOWS"},
      {"%Loop%", "%Loop%"},
      {"C:\\DOS\\COMMAND.COM", "C:\\DOS\\COMMAND.COM"},
  };
  for (const auto& [comspec, expected] : cases) {
    Set(RegRoot::LocalMachine, kEnvironment, "ComSpec", Expandable(comspec));
    EXPECT_EQ(system_.ComSpec(), expected) << comspec;
  }
}

TEST_F(SystemInfoTest, ComputerName) {
  // With no computer name in the registry, the lookup gives kErrorFileNotFound rather than an
  // empty name.
  EXPECT_EQ(system_.ComputerName().error, kErrorFileNotFound);
  Set(RegRoot::LocalMachine, "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName",
      RegValue::String("OFFICE-PC"));
  EXPECT_TRUE(system_.ComputerName().ok());
  EXPECT_EQ(system_.ComputerName().value, "OFFICE-PC");
}

}  // namespace
}  // namespace nox
