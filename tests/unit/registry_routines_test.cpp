/*
 * Tests WriteRegString, WriteRegInteger and ReadRegString against an EmulatedRegistry whose hives
 * live in a temporary directory and whose faults come from a FaultTable. Writes create their key,
 * and reads return text or an empty string. An injected failure either raises an error or returns
 * false, depending on which step fails.
 */
#include "integration/registry_routines.h"

#include <gtest/gtest.h>

#include "platform/emulated/registry/emulated_registry.h"
#include "support/hive_files.h"

namespace nox {
namespace {

constexpr RegRoot kLm = RegRoot::LocalMachine;
constexpr const char* kSettings = "SOFTWARE\\KORVANE\\NOXWALL\\Settings";

class RegistryRoutinesTest : public ::testing::Test {
 protected:
  RegistryRoutinesTest() : registry_(dir_ / "system.reg", dir_ / "user.reg", faults_.Callback()) {}

  // These are declared before registry_ so that they are built first. The constructor passes their
  // paths and fault callback to registry_.
  test::TempDir dir_;
  test::FaultTable faults_;
  EmulatedRegistry registry_;
};

TEST_F(RegistryRoutinesTest, WritesCreateTheKeyAndStoreTypedValues) {
  EXPECT_TRUE(WriteRegString(registry_, kLm, kSettings, "Directory", "C:\\NOXWALL"));
  EXPECT_TRUE(WriteRegInteger(registry_, kLm, "SYSTEM\\CurrentControlSet\\Services\\AvFilter", "Start", 0));
  EXPECT_TRUE(WriteRegString(registry_, RegRoot::ClassesRoot, "NOXWALL Vaccination File\\Shell\\Open\\Command", "",
                             "C:\\NOXWALL\\TUVAR.EXE \"%1\""));

  Result<RegValue> directory = registry_.GetValue(kLm, kSettings, "Directory");
  EXPECT_EQ(directory.value.type, kRegSz);
  // The string keeps its terminating NUL: 10 characters plus one make 11 bytes.
  EXPECT_EQ(directory.value.data, std::string("C:\\NOXWALL\0", 11));
  Result<RegValue> start = registry_.GetValue(kLm, "System\\CurrentControlSet\\Services\\AvFilter", "Start");
  EXPECT_EQ(start.value.type, kRegDword);
  // The integer 0 is stored as four zero bytes.
  EXPECT_EQ(start.value.data, std::string(4, '\0'));
  std::string text = test::ReadText(dir_ / "system.reg");
  EXPECT_NE(text.find("\n\"Start\"=dword:00000000\n"), std::string::npos);
  EXPECT_NE(text.find("\n@=\"C:\\\\NOXWALL\\\\TUVAR.EXE \\\"%1\\\"\"\n"), std::string::npos);
}

TEST_F(RegistryRoutinesTest, ReadGivesTextOrNothing) {
  EXPECT_EQ(ReadRegString(registry_, kLm, kSettings, "Directory"), "");  // no key
  // 300 characters are stored, but a read returns at most 255. A dword value reads as empty, as
  // does a missing key or name.
  ASSERT_TRUE(WriteRegString(registry_, kLm, kSettings, "Directory", std::string(300, 'd')));
  ASSERT_TRUE(WriteRegInteger(registry_, kLm, kSettings, "Count", 5));
  EXPECT_EQ(ReadRegString(registry_, kLm, "software\\korvane\\noxwall\\SETTINGS", "directory"), std::string(255, 'd'));
  EXPECT_EQ(ReadRegString(registry_, kLm, kSettings, "Missing"), "");
  EXPECT_EQ(ReadRegString(registry_, kLm, kSettings, "Count"), "");
}

TEST_F(RegistryRoutinesTest, ValueThatCannotBeStoredRaisesAfterTheKeyOpened) {
  // The key is created before setting the value fails, so the key remains. The failure raises
  // RegistryError naming the value instead of returning false.
  faults_.Add("HKLM\\SOFTWARE\\KORVANE\\NOXWALL\\Settings\\Directory", "set-fails");
  try {
    WriteRegString(registry_, kLm, kSettings, "Directory", "C:\\NOXWALL");
    ADD_FAILURE() << "no error raised";
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), "Failed to set data for 'Directory'");
  }
  EXPECT_TRUE(registry_.KeyExists(kLm, kSettings));
  faults_.Add("HKLM\\SOFTWARE\\KORVANE\\NOXWALL\\Settings\\Version", "set-fails");
  EXPECT_THROW(WriteRegInteger(registry_, kLm, kSettings, "Version", 1), RegistryError);
  EXPECT_TRUE(registry_.ValueNames(kLm, kSettings).empty());
}

TEST_F(RegistryRoutinesTest, KeyThatCannotBeCreatedWritesNothing) {
  // When the key cannot be created, both writers return false without raising, and nothing is
  // created.
  faults_.Add("HKLM\\Software\\Locked", "create-fails");
  EXPECT_FALSE(WriteRegString(registry_, kLm, "Software\\Locked", "Name", "x"));
  EXPECT_FALSE(WriteRegInteger(registry_, kLm, "Software\\Locked", "Name", 1));
  EXPECT_FALSE(registry_.KeyExists(kLm, "Software\\Locked"));
}

}  // namespace
}  // namespace nox
