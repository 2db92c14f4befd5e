/*
 * Tests how registry keys are placed for a 32-bit program. MachineKeyInView maps key names
 * directly. The fixture writes a hive file, opens an EmulatedRegistry on it and then searches the
 * file's text to see where keys landed. The hive's architecture tag decides the view: a win64 hive
 * puts the registry in RegView::Program32, while a win32 one leaves keys where they are named.
 * ScopedRegView switches to the native view for one scope, and system queries read the native keys
 * whatever the current view.
 */
#include "platform/emulated/registry/registry_view.h"

#include <gtest/gtest.h>

#include "platform/emulated/registry/emulated_registry.h"
#include "platform/system_info.h"
#include "support/hive_files.h"
#include "support/sample_hive.h"

namespace nox {
namespace {

using test::kSampleHive;
using test::ReadText;
using test::WriteText;

// Only a path whose first component is Software, in any case, is redirected, and its spelling is
// kept. Classes below it stays shared, a path already under Wow6432Node is left alone and
// "SoftwareX" is no match. The native view never changes a key.
TEST(RegistryView, ThirtyTwoBitProgramsHaveTheirSoftwareKeysUnderWow6432Node) {
  const struct {
    const char* key;
    const char* program32;
  } cases[] = {
      {"SOFTWARE\\KORVANE\\NOXWALL\\Settings", "SOFTWARE\\Wow6432Node\\KORVANE\\NOXWALL\\Settings"},
      {"software\\Microsoft\\Windows\\CurrentVersion\\Run", "software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run"},
      {"Software", "Software\\Wow6432Node"},
      {"Software\\Classes\\.ATV", "Software\\Classes\\.ATV"},  // shared
      {"Software\\CLASSES", "Software\\CLASSES"},
      {"Software\\Wow6432Node\\X", "Software\\Wow6432Node\\X"},  // named by the program itself
      {"System\\CurrentControlSet\\Services\\AvFilter", "System\\CurrentControlSet\\Services\\AvFilter"},
      {"SoftwareX\\Y", "SoftwareX\\Y"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MachineKeyInView(c.key, RegView::Program32), c.program32) << c.key;
    EXPECT_EQ(MachineKeyInView(c.key, RegView::Native), c.key) << c.key;
  }
}

// The sample hive as a 64-bit system's.
std::string Win64Hive() {
  std::string text(kSampleHive);
  // "#arch=win32" is 11 characters long, so the replace swaps exactly that tag for the win64 one.
  text.replace(text.find("#arch=win32"), 11, "#arch=win64");
  return text;
}

class RegistryViewTest : public ::testing::Test {
 protected:
  std::filesystem::path system() const { return dir_ / "system.reg"; }
  Registry& Open(std::string_view hive) {
    WriteText(system(), hive);
    // The registry is kept in reg_ so the returned reference stays valid for the whole test; each
    // Open rewrites system.reg first.
    reg_ = std::make_unique<EmulatedRegistry>(system(), dir_ / "user.reg", nullptr);
    return *reg_;
  }
  bool HiveHasKey(std::string_view key) {
    std::string line = "[";
    // Hive key lines double every backslash and put a space after the closing bracket, as in
    // "[Software\\\\Later] 1700000009", so the key A\B is searched as "[A\\B] ".
    for (char c : key) line += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return ReadText(system()).find(line + "] ") != std::string::npos;
  }

  test::TempDir dir_;
  std::unique_ptr<Registry> reg_;
};

TEST_F(RegistryViewTest, OnAWin64HiveTheProgramWritesAndReadsWhereA32BitProgramWould) {
  Registry& reg = Open(Win64Hive());
  ASSERT_EQ(reg.View(), RegView::Program32);
  const std::string settings = "SOFTWARE\\KORVANE\\NOXWALL\\Settings";
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, settings), kErrorSuccess);
  ASSERT_EQ(reg.SetValue(RegRoot::LocalMachine, settings, "Directory", RegValue::String("C:\\NOXWL")), kErrorSuccess);
  ASSERT_EQ(reg.CreateKey(RegRoot::ClassesRoot, ".ATV"), kErrorSuccess);
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, "System\\Services\\AvFilter"), kErrorSuccess);
  ASSERT_EQ(reg.CreateKey(RegRoot::CurrentUser, "Software\\KORVANE"), kErrorSuccess);

  // Spelled as the hive spells the keys it has.
  EXPECT_TRUE(HiveHasKey("Software\\Wow6432Node\\KORVANE\\NOXWALL\\Settings"));
  EXPECT_FALSE(HiveHasKey("Software\\KORVANE\\NOXWALL\\Settings"));
  EXPECT_TRUE(HiveHasKey("Software\\Classes\\.ATV"));
  EXPECT_TRUE(HiveHasKey("System\\Services\\AvFilter"));
  EXPECT_EQ(reg.GetValue(RegRoot::LocalMachine, settings, "Directory").value.Text(), "C:\\NOXWL");
  // In the 32-bit view Software lists only the key created under Wow6432Node, not the Test or
  // Classes keys of the hive's native Software.
  EXPECT_EQ(reg.SubKeys(RegRoot::LocalMachine, "Software"), std::vector<std::string>{"KORVANE"});
  // What the hive holds for 64-bit programs is not seen, and the other way round.
  EXPECT_FALSE(reg.GetValue(RegRoot::LocalMachine, "Software\\Test", "Dword").ok());
  EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, "Software\\Classes\\.txt"));
  {
    // The native view holds only for this block, and the check after it shows the 32-bit view
    // comes back when the block ends.
    ScopedRegView native(reg, RegView::Native);
    EXPECT_EQ(reg.GetValue(RegRoot::LocalMachine, "Software\\Test", "Dword").value.data, RegValue::Dword(42).data);
    EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, settings));
    EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, "Software\\Wow6432Node\\KORVANE\\NOXWALL\\Settings"));
  }
  EXPECT_EQ(reg.View(), RegView::Program32);
  // Deleting Software\KORVANE in the 32-bit view removes the whole branch under Wow6432Node,
  // Settings included, while the native Software\Test stays.
  ASSERT_EQ(reg.DeleteKey(RegRoot::LocalMachine, "Software\\KORVANE"), kErrorSuccess);
  EXPECT_FALSE(HiveHasKey("Software\\Wow6432Node\\KORVANE\\NOXWALL\\Settings"));
  EXPECT_TRUE(HiveHasKey("Software\\Test"));
}

TEST_F(RegistryViewTest, OnAWin32HiveNothingMovesUntilTheHiveBecomesA64BitOne) {
  Registry& reg = Open(kSampleHive);
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, "Software\\KORVANE"), kErrorSuccess);
  EXPECT_TRUE(HiveHasKey("Software\\KORVANE"));
  EXPECT_EQ(reg.GetValue(RegRoot::LocalMachine, "Software\\Test", "Dword").value.data, RegValue::Dword(42).data);

  // Another program makes the hive anew as a 64-bit system's.
  WriteText(system(), Win64Hive() + "\n[Software\\\\Later] 1700000009\n");
  // The registry picks up the rewritten file: the win64 tag now puts it in the 32-bit view, so
  // Software\Later, written at the native spelling, is not found, and a new create goes under
  // Wow6432Node.
  EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, "Software\\Later"));
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, "Software\\Later"), kErrorSuccess);
  EXPECT_TRUE(HiveHasKey("Software\\Wow6432Node\\Later"));
}

TEST_F(RegistryViewTest, SystemQueriesReadTheSystemsOwnKeys) {
  // Only the 64-bit key names the Windows directory.
  Registry& reg = Open(Win64Hive() +
                       "\n[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1700000010\n"
                       "\"SystemRoot\"=\"C:\\\\windows\"\n");
  // SystemRoot is read from the native key although the registry is in the 32-bit view, and the
  // view is left as it was.
  EmulatedSystemInfo system(reg);
  EXPECT_EQ(system.WindowsDirectory(), "C:\\windows");
  EXPECT_EQ(reg.View(), RegView::Program32);
}

}  // namespace
}  // namespace nox
