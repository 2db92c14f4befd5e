/*
 * Exercises AddRunEntry, RemoveOldVersionEntries and RepairDocumentAssociations on the registry of
 * a fresh MachineSession for each test. The fixture's Set and Get helpers write and read string
 * values. Hive reads system.reg as text, so a test can require a routine to leave the file
 * unchanged byte for byte.
 */
#include "integration/registry_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/hive_files.h"
#include "support/machine_session.h"

namespace nox::test {
namespace {

constexpr RegRoot kLm = RegRoot::LocalMachine;
constexpr RegRoot kCr = RegRoot::ClassesRoot;
constexpr const char* kRun = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kOldKey = "SOFTWARE\\KORVANE\\Tu-Var";
constexpr const char* kOldUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tu-Var";

class RegistryEntries : public ::testing::Test {
 protected:
  Registry& reg() { return s.machine.Reg(); }
  // The key is created first because SetValue on a missing key fails with kErrorFileNotFound, as
  // the registry tests show. A failure of either step stops the test.
  void Set(RegRoot root, const std::string& key, const std::string& name, const std::string& text) {
    ASSERT_EQ(reg().CreateKey(root, key), kErrorSuccess) << key;
    ASSERT_EQ(reg().SetValue(root, key, name, RegValue::String(text)), kErrorSuccess) << key;
  }
  // The text of a string value, or "<none>".
  std::string Get(RegRoot root, const std::string& key, const std::string& name = "") {
    auto value = reg().GetValue(root, key, name);
    return value.ok() ? value.value.Text() : "<none>";
  }
  std::string Hive() { return ReadText(s.dir.Dir() / "system.reg"); }

  MachineSession s;
};

// Both spellings of the directory, with and without a trailing backslash, must give exactly one
// separator. A bare root "D:\\" gives "D:\\AVLOAD32.EXE". Each call overwrites the same NOXWALL
// value.
TEST_F(RegistryEntries, RunEntryJoinsTheLoaderWithOneBackslash) {
  for (const char* dir : {"C:\\Program Files\\NOXWALL", "C:\\Program Files\\NOXWALL\\"}) {
    AddRunEntry(reg(), dir);
    EXPECT_EQ(Get(kLm, kRun, "NOXWALL"), "C:\\Program Files\\NOXWALL\\AVLOAD32.EXE") << dir;
  }
  AddRunEntry(reg(), "D:\\");
  EXPECT_EQ(Get(kLm, kRun, "NOXWALL"), "D:\\AVLOAD32.EXE");
}

TEST_F(RegistryEntries, EarlierVersionKeysAndRunValuesGo) {
  Set(kLm, kOldKey + std::string("\\Settings\\Deep"), "Directory", "C:\\TUVAR");
  Set(kLm, kOldKey, "Version", "3");
  Set(kLm, kOldUninstall, "DisplayName", "Tu-Var");
  Set(kLm, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory", "C:\\NOXWALL");
  Set(kLm, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other", "DisplayName", "Other");
  // Of these five Run values, Tu-Var and Da-Vevar must go, while SystemTray, Tu-Var2 and NOXWALL
  // stay.
  for (const char* name : {"Tu-Var", "Da-Vevar", "SystemTray", "Tu-Var2", "NOXWALL"}) {
    Set(kLm, kRun, name, std::string("C:\\") + name + ".EXE");
  }
  RemoveOldVersionEntries(reg());
  // The old keys go together with their subkeys, such as Settings\\Deep. NOXWALL's own key and an
  // unrelated Uninstall entry remain.
  EXPECT_FALSE(reg().KeyExists(kLm, kOldKey));
  EXPECT_FALSE(reg().KeyExists(kLm, kOldUninstall));
  EXPECT_TRUE(reg().KeyExists(kLm, "SOFTWARE\\KORVANE\\NOXWALL\\Settings"));
  EXPECT_TRUE(reg().KeyExists(kLm, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other"));
  std::vector<std::string> left = reg().ValueNames(kLm, kRun);
  // Sorting makes the check independent of the order in which ValueNames returns names.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"NOXWALL", "SystemTray", "Tu-Var2"}));
  EXPECT_TRUE(s.ui.shown.empty());
}

TEST_F(RegistryEntries, MachineWithoutEarlierVersionStaysByteForByte) {
  Set(kLm, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory", "C:\\NOXWALL");
  Set(kCr, ".doc", "", "Word.Document.8");
  Set(kCr, "Word.Document.8\\shell\\open\\command", "", "WORDPAD.EXE \"%1\"");
  // This is taken before both routines run, so any rewrite of the hive makes the comparison fail,
  // even one that only renews a key's time line.
  const std::string before = Hive();
  RemoveOldVersionEntries(reg());
  RepairDocumentAssociations(reg(), s.machine.Files());
  EXPECT_EQ(Hive(), before);
  EXPECT_FALSE(reg().KeyExists(kLm, kRun));  // not made where there was none
}

TEST_F(RegistryEntries, DivertedDocumentCommandsComeBack) {
  const std::string open = "Word.Document.8\\shell\\open";
  // The 16 characters of the DDE command plus 490 padding characters make 506, which is below the
  // 512-byte limit, so this value is restored.
  const std::string longDde = "[FileOpen(\"%1\")]" + std::string(490, 'd');  // 506 characters
  Set(kCr, ".DOC", "", "Word.Document.8");
  Set(kCr, open + "\\command", "", "C:\\AVM\\AVMOPEN.EXE \"%1\"");
  Set(kCr, open + "\\command\\AvmOld", "", "C:\\WORD\\WINWORD.EXE");
  Set(kCr, open + "\\DdeExec", "", "[AvmOpen]");
  Set(kCr, open + "\\DdeExec\\AvmOld", "", longDde);
  // A saved text too long for the 512-byte buffer stays where it is.
  const std::string newVerb = "Word.Document.8\\shell\\new";
  Set(kCr, newVerb + "\\command", "", "C:\\AVM\\AVMNEW.EXE");
  // The 512 saved characters stay in AvmOld and the command keeps AVMNEW.EXE. The 511 characters
  // of DdeExec are restored, so the limit lies between the two lengths.
  Set(kCr, newVerb + "\\command\\AvmOld", "", std::string(512, 'n'));
  Set(kCr, newVerb + "\\DdeExec\\AvmOld", "", std::string(511, 'e'));
  // .DOT without .DOC's help; its class has only a new verb.
  Set(kCr, ".dot", "", "Word.Template.8");
  // Only the saved value is set here. Its command key has no default value, yet repair still gives
  // it one.
  Set(kCr, "Word.Template.8\\shell\\new\\command\\AvmOld", "", "C:\\WORD\\WINWORD.EXE /t");
  // A class without saved commands.
  Set(kCr, "Word.Template.8\\shell\\open\\command", "", "C:\\WORD\\WINWORD.EXE \"%1\"");
  ASSERT_EQ(s.machine.Files().Create("C:\\ZAZUZUD.ATV").error, kErrorSuccess);

  RepairDocumentAssociations(reg(), s.machine.Files());
  EXPECT_EQ(Get(kCr, open + "\\command"), "C:\\WORD\\WINWORD.EXE");
  EXPECT_EQ(Get(kCr, open + "\\DdeExec"), longDde);
  EXPECT_EQ(Get(kCr, newVerb + "\\command"), "C:\\AVM\\AVMNEW.EXE");
  EXPECT_EQ(Get(kCr, newVerb + "\\DdeExec"), std::string(511, 'e'));
  EXPECT_EQ(Get(kCr, "Word.Template.8\\shell\\new\\command"), "C:\\WORD\\WINWORD.EXE /t");
  EXPECT_EQ(Get(kCr, "Word.Template.8\\shell\\open\\command"), "C:\\WORD\\WINWORD.EXE \"%1\"");
  EXPECT_EQ(Get(kCr, open + "\\command\\AvmOld"), "C:\\WORD\\WINWORD.EXE");  // left in place
  EXPECT_FALSE(s.machine.Files().FileExists("C:\\ZAZUZUD.ATV"));
}

TEST_F(RegistryEntries, TemplateRepairedWhenNoDocumentClassExists) {
  Set(kCr, ".DOT", "", "Word.Template.8");
  for (bool docKey : {false, true}) {
    SCOPED_TRACE(docKey ? ".DOC without a class" : "no .DOC");
    // The second pass adds a .DOC key with only a named value, so it names no class. The command
    // is diverted again on each pass because the first repair restored it.
    if (docKey) Set(kCr, ".DOC", "Other", "no default value");
    Set(kCr, "Word.Template.8\\shell\\open\\command", "", "C:\\AVM\\AVMOPEN.EXE");
    Set(kCr, "Word.Template.8\\shell\\open\\command\\AvmOld", "", "C:\\WORD\\WINWORD.EXE");
    RepairDocumentAssociations(reg(), s.machine.Files());
    EXPECT_EQ(Get(kCr, "Word.Template.8\\shell\\open\\command"), "C:\\WORD\\WINWORD.EXE");
  }
}

}  // namespace
}  // namespace nox::test
