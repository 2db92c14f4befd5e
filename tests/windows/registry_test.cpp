// The system registry through advapi32, under Wine (a copy of the prefix).
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/registry.h"

namespace nox::win32 {
namespace {

TEST(Registry, StringsAndDwordsRoundTripUnderEveryRoot) {
  const struct {
    RegRoot root;
    const char* key;
    const char* name;
    RegData value;
  } cases[] = {
      {RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory",
       RegData::String("C:\\Program Files\\NOXWL")},
      {RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Flags", RegData::Dword(0x12345678)},
      {RegRoot::ClassesRoot, ".ATV", "", RegData::String("NOXWALL Vaccination File")},
      {RegRoot::CurrentUser, "Software\\KORVANE\\Test", "Text \xE9", RegData::String("caf\xE9")},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(CreateKey(c.root, c.key), kErrorSuccess) << c.key;
    EXPECT_EQ(CreateKey(c.root, c.key), kErrorSuccess) << "an existing key is fine";
    ASSERT_EQ(SetValue(c.root, c.key, c.name, c.value), kErrorSuccess) << c.key;
    Result<RegData> read = GetValue(c.root, c.key, c.name);
    ASSERT_TRUE(read.ok()) << c.key << " " << read.error;
    EXPECT_EQ(read.value.type, c.value.type);
    EXPECT_EQ(read.value.bytes, c.value.bytes) << c.key;
  }
  EXPECT_TRUE(KeyExists(RegRoot::LocalMachine, "Software\\Classes\\.atv")) << "HKCR is HKLM\\Software\\Classes";
}

TEST(Registry, MissingKeysAndValuesAreError2) {
  EXPECT_EQ(GetValue(RegRoot::LocalMachine, "SOFTWARE\\NoSuchKey", "X").error, kErrorFileNotFound);
  ASSERT_EQ(CreateKey(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\Empty"), kErrorSuccess);
  EXPECT_EQ(GetValue(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\Empty", "X").error, kErrorFileNotFound);
  EXPECT_EQ(SetValue(RegRoot::LocalMachine, "SOFTWARE\\NoSuchKey", "X", RegData::Dword(1)), kErrorFileNotFound);
  EXPECT_EQ(DeleteValue(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\Empty", "X"), kErrorFileNotFound);
  EXPECT_EQ(DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\NoSuchKey"), kErrorFileNotFound);
}

TEST(Registry, DeletingAKeyTakesItsSubkeysAndValues) {
  const char* top = "SOFTWARE\\Tu-Var";
  for (const char* key : {"SOFTWARE\\Tu-Var\\A\\Deep\\Deeper", "SOFTWARE\\Tu-Var\\B"}) {
    ASSERT_EQ(CreateKey(RegRoot::LocalMachine, key), kErrorSuccess);
    ASSERT_EQ(SetValue(RegRoot::LocalMachine, key, "V", RegData::String("x")), kErrorSuccess);
  }
  ASSERT_EQ(CreateKey(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var2"), kErrorSuccess);
  EXPECT_EQ(SubKeys(RegRoot::LocalMachine, top), (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(SetValue(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var\\B", "", RegData::Dword(2)), kErrorSuccess);
  std::vector<std::string> names = ValueNames(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var\\B");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"", "V"})) << "the default value has the empty name";

  ASSERT_EQ(DeleteValue(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var\\B", "V"), kErrorSuccess);
  EXPECT_FALSE(GetValue(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var\\B", "V").ok());
  ASSERT_EQ(DeleteKey(RegRoot::LocalMachine, top), kErrorSuccess);
  EXPECT_FALSE(KeyExists(RegRoot::LocalMachine, top));
  EXPECT_FALSE(KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var\\A\\Deep"));
  EXPECT_TRUE(KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Tu-Var2")) << "a key with a longer name stays";
}

}  // namespace
}  // namespace nox::win32
