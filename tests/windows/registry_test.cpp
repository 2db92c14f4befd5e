// The system registry through the Win32 backend, under Wine (a copy of the
// prefix).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/win32_machine.h"

namespace nox {
namespace {

// The name is written as nox::Registry because this fixture's own name hides that class. The
// reference is initialized from machine, which is declared first.
class Registry : public ::testing::Test {
 protected:
  Win32Machine machine;
  nox::Registry& reg = machine.Reg();
};

TEST_F(Registry, StringsAndDwordsRoundTripUnderEveryRoot) {
  const struct {
    RegRoot root;
    const char* key;
    const char* name;
    RegValue value;
  } cases[] = {
      {RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory",
       RegValue::String("C:\\Program Files\\NOXWL")},
      {RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Flags", RegValue::Dword(0x12345678)},
      {RegRoot::ClassesRoot, ".ATV", "", RegValue::String("NOXWALL Vaccination File")},
      {RegRoot::CurrentUser, "Software\\KORVANE\\Test", "Text \xE9", RegValue::String("caf\xE9")},
  };
  for (const auto& c : cases) {
    // Each case creates its key twice, writes the value and reads back both type and data. That
    // includes a name and text with the byte \xE9.
    ASSERT_EQ(reg.CreateKey(c.root, c.key), kErrorSuccess) << c.key;
    EXPECT_EQ(reg.CreateKey(c.root, c.key), kErrorSuccess) << "an existing key is fine";
    ASSERT_EQ(reg.SetValue(c.root, c.key, c.name, c.value), kErrorSuccess) << c.key;
    Result<RegValue> read = reg.GetValue(c.root, c.key, c.name);
    ASSERT_TRUE(read.ok()) << c.key << " " << read.error;
    EXPECT_EQ(read.value.type, c.value.type);
    EXPECT_EQ(read.value.data, c.value.data) << c.key;
  }
  // The key written under ClassesRoot as ".ATV" is found under HKLM\Software\Classes as ".atv", so
  // the lookup ignores case.
  EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, "Software\\Classes\\.atv")) << "HKCR is HKLM\\Software\\Classes";
}

TEST_F(Registry, MissingKeysAndValuesAreError2) {
  // A missing key and a missing value both give file-not-found. SetValue does not create a missing
  // key.
  EXPECT_EQ(reg.GetValue(RegRoot::LocalMachine, "SOFTWARE\\NoSuchKey", "X").error, kErrorFileNotFound);
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\Empty"), kErrorSuccess);
  EXPECT_EQ(reg.GetValue(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\Empty", "X").error, kErrorFileNotFound);
  EXPECT_EQ(reg.SetValue(RegRoot::LocalMachine, "SOFTWARE\\NoSuchKey", "X", RegValue::Dword(1)), kErrorFileNotFound);
  EXPECT_EQ(reg.DeleteValue(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\Empty", "X"), kErrorFileNotFound);
  EXPECT_EQ(reg.DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\NoSuchKey"), kErrorFileNotFound);
}

TEST_F(Registry, DeletingAKeyTakesItsSubkeysAndValues) {
  const char* top = "SOFTWARE\\Tu-Var";
  for (const char* key : {"SOFTWARE\\Tu-Var\\A\\Deep\\Deeper", "SOFTWARE\\Tu-Var\\B"}) {
    ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, key), kErrorSuccess);
    ASSERT_EQ(reg.SetValue(RegRoot::LocalMachine, key, "V", RegValue::String("x")), kErrorSuccess);
  }
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var2"), kErrorSuccess);
  // SubKeys lists only the direct children A and B. The sibling Tu-Var2 is not one of them.
  EXPECT_EQ(reg.SubKeys(RegRoot::LocalMachine, top), (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(reg.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var\\B", "", RegValue::Dword(2)), kErrorSuccess);
  std::vector<std::string> names = reg.ValueNames(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var\\B");
  // ValueNames has no fixed order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"", "V"})) << "the default value has the empty name";

  ASSERT_EQ(reg.DeleteValue(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var\\B", "V"), kErrorSuccess);
  EXPECT_FALSE(reg.GetValue(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var\\B", "V").ok());
  // DeleteKey removes the whole tree, down to Deep\Deeper. Tu-Var2 stays although its name begins
  // like the deleted key's.
  ASSERT_EQ(reg.DeleteKey(RegRoot::LocalMachine, top), kErrorSuccess);
  EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, top));
  EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var\\A\\Deep"));
  EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var2")) << "a key with a longer name stays";
}

// The runs' prefix is a 32-bit system: both views are the one registry
// there (a 64-bit system keeps the 32-bit program's HKLM\Software apart).
TEST_F(Registry, ViewsOfA32BitSystemSeeTheSameKeys) {
  EXPECT_EQ(reg.View(), RegView::Program32) << "a 32-bit program's view by default";
  ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\View"), kErrorSuccess);
  {
    // ScopedRegView switches the view only until the end of the block. After it the default
    // Program32 view is back and sees the delete made in the native view.
    ScopedRegView native(reg, RegView::Native);
    EXPECT_EQ(reg.View(), RegView::Native);
    EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\View"));
    EXPECT_EQ(reg.DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\View"), kErrorSuccess);
  }
  EXPECT_EQ(reg.View(), RegView::Program32);
  EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\View"));
}

}  // namespace
}  // namespace nox
