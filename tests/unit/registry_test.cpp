/*
 * Tests Registry over real hive files in a temporary directory; each test starts with the sample
 * hive as system.reg and no user.reg. Changes go through a temporary file, so a failed write
 * leaves the old hive, and a torn hive is refused and never overwritten. A Registry rereads the
 * file after another one changes it, and writers in separate processes keep each other's values. A
 * writer also removes temporary files left by ended processes, and ParseRegistryPath maps root
 * names to roots and keys.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "platform/durable_file.h"
#include "support/hive_files.h"
#include "support/sample_hive.h"

namespace nox {
namespace {

using test::kSampleHive;
using test::ReadText;
using test::WriteText;

// Splits on newlines. Text after the last newline is not returned.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  return lines;
}

class RegistryTest : public ::testing::Test {
 protected:
  // Every test starts from the sample hive on disk. user.reg does not exist until something writes
  // it.
  RegistryTest() { WriteText(system(), kSampleHive); }

  std::filesystem::path system() const { return dir_ / "system.reg"; }
  std::filesystem::path user() const { return dir_ / "user.reg"; }
  // Each call builds a new Registry with its own view of the files and the fault table's callback.
  std::unique_ptr<Registry> Open() { return std::make_unique<Registry>(system(), user(), faults_.Callback()); }

  test::TempDir dir_;
  test::FaultTable faults_;
};

TEST_F(RegistryTest, SettingOneValueChangesOnlyItsLineAndTheKeyTime) {
  auto reg = Open();
  ASSERT_EQ(reg->SetValue(RegRoot::LocalMachine, "SOFTWARE\\test", "dword", RegValue::Dword(7)), kErrorSuccess);
  std::vector<std::string> before = Lines(std::string(kSampleHive));
  std::vector<std::string> after = Lines(ReadText(system()));
  ASSERT_EQ(before.size(), after.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) changed.push_back(i);
  }
  ASSERT_EQ(changed, (std::vector<std::size_t>{16, 17, 21}));
  EXPECT_TRUE(std::regex_match(after[16], std::regex(R"(\[Software\\\\Test\] [0-9]+)"))) << after[16];
  EXPECT_TRUE(std::regex_match(after[17], std::regex("#time=[0-9a-f]{15}"))) << after[17];
  EXPECT_EQ(after[21], "\"Dword\"=dword:00000007");
  // A Registry opened afresh without faults reads the new value from disk.
  EXPECT_EQ(Registry(system(), user(), {}).GetValue(RegRoot::LocalMachine, "Software\\Test", "Dword").value.data,
            RegValue::Dword(7).data);
}

TEST_F(RegistryTest, MissingHiveIsEmptyAndWrittenWhole) {
  auto reg = Open();
  EXPECT_FALSE(reg->KeyExists(RegRoot::CurrentUser, "Software"));
  EXPECT_EQ(reg->GetValue(RegRoot::CurrentUser, "Software", "x").error, kErrorFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(user()));  // reading creates nothing

  EXPECT_EQ(reg->SetValue(RegRoot::CurrentUser, "Software\\Wine", "Version", RegValue::String("win95")),
            kErrorFileNotFound);  // the key must exist first
  ASSERT_EQ(reg->CreateKey(RegRoot::CurrentUser, "Software\\Wine"), kErrorSuccess);
  ASSERT_EQ(reg->SetValue(RegRoot::CurrentUser, "Software\\Wine", "Version", RegValue::String("win95")),
            kErrorSuccess);
  std::string text = ReadText(user());
  // A new user hive starts with the format line, a comment naming the user key, a blank line and
  // #arch=win32, all before the first key.
  EXPECT_EQ(text.substr(0, text.find("\n[")),
            "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
            "#arch=win32\n");
  EXPECT_NE(text.find("[Software\\\\Wine] "), std::string::npos);
  EXPECT_NE(text.find("\n\"Version\"=\"win95\"\n"), std::string::npos);
  EXPECT_EQ(std::filesystem::directory_iterator(dir_.path()) == std::filesystem::directory_iterator(), false);
  // No temporary file is left beside the hives after the write.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST_F(RegistryTest, KeysValuesAndEnumeration) {
  auto reg = Open();
  const RegRoot lm = RegRoot::LocalMachine;
  EXPECT_EQ(reg->CreateKey(lm, "Software\\KORVANE\\NOXWALL\\Settings"), kErrorSuccess);
  // Creating an existing key in another case succeeds and adds nothing, so SubKeys lists NOXWALL
  // only once.
  EXPECT_EQ(reg->CreateKey(lm, "software\\korvane\\noxwall\\settings"), kErrorSuccess);
  EXPECT_EQ(reg->CreateKey(lm, "Software\\KORVANE\\Tu-Var\\Sub\\Deeper"), kErrorSuccess);
  EXPECT_EQ(reg->SubKeys(lm, "SOFTWARE\\KORVANE"), (std::vector<std::string>{"NOXWALL", "Tu-Var"}));
  EXPECT_EQ(reg->SubKeys(lm, "Software\\Nowhere"), std::vector<std::string>{});

  ASSERT_EQ(reg->SetValue(lm, "Software\\Test", "", RegValue::String("default")), kErrorSuccess);
  // A trailing backslash on the key path is accepted.
  EXPECT_EQ(reg->GetValue(lm, "Software\\Test\\", "").value.Text(), "default");
  // Value names match without regard to case, so MULTI removes Multi and the second delete finds
  // nothing.
  EXPECT_EQ(reg->DeleteValue(lm, "Software\\Test", "MULTI"), kErrorSuccess);
  EXPECT_EQ(reg->DeleteValue(lm, "Software\\Test", "Multi"), kErrorFileNotFound);
  EXPECT_EQ(reg->DeleteValue(lm, "Software\\None", "Multi"), kErrorFileNotFound);
  std::vector<std::string> names = reg->ValueNames(lm, "Software\\Test");
  // The default value that was just set is listed first, under its empty name.
  EXPECT_EQ(names.front(), "");
  EXPECT_EQ(std::count(names.begin(), names.end(), "Multi"), 0);

  EXPECT_EQ(reg->DeleteKey(lm, "Software\\KORVANE\\Tu-Var"), kErrorSuccess);
  EXPECT_EQ(reg->DeleteKey(lm, "Software\\KORVANE\\Tu-Var"), kErrorFileNotFound);
  // The root of a hive cannot be deleted, and neither can the classes root.
  EXPECT_EQ(reg->DeleteKey(lm, ""), kErrorAccessDenied);
  EXPECT_EQ(reg->DeleteKey(RegRoot::ClassesRoot, ""), kErrorAccessDenied);

  // Reopened without faults to check that every change above reached the disk.
  Registry fresh(system(), user(), {});
  EXPECT_FALSE(fresh.KeyExists(lm, "Software\\KORVANE\\Tu-Var\\Sub"));
  EXPECT_TRUE(fresh.KeyExists(lm, "Software\\KORVANE\\NOXWALL\\Settings"));
  EXPECT_EQ(fresh.GetValue(lm, "Software\\Test", "Multi").error, kErrorFileNotFound);
}

TEST_F(RegistryTest, ClassesRootIsTheMachineClassesKey) {
  auto reg = Open();
  EXPECT_EQ(reg->GetValue(RegRoot::ClassesRoot, ".TXT", "").value.Text(), "txtfile");
  ASSERT_EQ(reg->CreateKey(RegRoot::ClassesRoot, ".ATV"), kErrorSuccess);
  ASSERT_EQ(reg->SetValue(RegRoot::ClassesRoot, ".ATV", "", RegValue::String("NOXWALL Vaccination File")),
            kErrorSuccess);
  // A key made under ClassesRoot appears under Software\\Classes of the machine hive, with the
  // spelling it was created with.
  EXPECT_TRUE(reg->KeyExists(RegRoot::LocalMachine, "Software\\Classes\\.atv"));
  EXPECT_NE(ReadText(system()).find("[Software\\\\Classes\\\\.ATV] "), std::string::npos);
  // Subkeys come in name order regardless of case, so .ATV comes before .txt.
  EXPECT_EQ(reg->SubKeys(RegRoot::ClassesRoot, ""), (std::vector<std::string>{".ATV", ".txt", "Wow6432Node"}));
}

TEST_F(RegistryTest, FaultsMakeChosenValuesAndKeysFail) {
  // Fault paths match without regard to case. A trailing backslash names the key's default value,
  // so only the empty name of .atv fails.
  faults_.Add("hklm\\software\\TEST\\dword", "set-fails");
  faults_.Add("HKLM\\Software\\Classes\\.atv\\", "set-fails");
  faults_.Add("HKCU\\Software\\Locked", "create-fails");
  auto reg = Open();
  EXPECT_EQ(reg->SetValue(RegRoot::LocalMachine, "Software\\Test", "Dword", RegValue::Dword(1)), kErrorAccessDenied);
  EXPECT_EQ(reg->SetValue(RegRoot::LocalMachine, "Software\\Test", "Binary", RegValue::Dword(1)), kErrorSuccess);
  ASSERT_EQ(reg->CreateKey(RegRoot::ClassesRoot, ".ATV"), kErrorSuccess);
  EXPECT_EQ(reg->SetValue(RegRoot::ClassesRoot, ".ATV", "", RegValue::String("x")), kErrorAccessDenied);
  EXPECT_EQ(reg->SetValue(RegRoot::ClassesRoot, ".ATV", "Other", RegValue::String("x")), kErrorSuccess);
  EXPECT_EQ(reg->CreateKey(RegRoot::CurrentUser, "Software\\Locked"), kErrorAccessDenied);
  EXPECT_FALSE(reg->KeyExists(RegRoot::CurrentUser, "Software\\Locked"));
  // The refused set left the old value 42 in place.
  EXPECT_EQ(reg->GetValue(RegRoot::LocalMachine, "Software\\Test", "Dword").value.data, RegValue::Dword(42).data);
}

TEST_F(RegistryTest, FailedWriteLeavesTheOldHiveAndForgetsTheChange) {
  auto reg = Open();
  // The temporary file cannot be made: as if the machine stopped mid-write.
  std::filesystem::create_directory(TemporaryFileFor(system()));
  EXPECT_NE(reg->SetValue(RegRoot::LocalMachine, "Software\\Test", "Dword", RegValue::Dword(9)), kErrorSuccess);
  EXPECT_NE(reg->CreateKey(RegRoot::LocalMachine, "Software\\New"), kErrorSuccess);
  // The file still holds the sample, and the change is dropped from memory too, so a refused write
  // is not seen later.
  EXPECT_EQ(ReadText(system()), kSampleHive);
  EXPECT_EQ(reg->GetValue(RegRoot::LocalMachine, "Software\\Test", "Dword").value.data, RegValue::Dword(42).data);
  EXPECT_FALSE(reg->KeyExists(RegRoot::LocalMachine, "Software\\New"));

  // Once the blocking directory is gone, the same write succeeds and reaches the disk.
  std::filesystem::remove(TemporaryFileFor(system()));
  EXPECT_EQ(reg->SetValue(RegRoot::LocalMachine, "Software\\Test", "Dword", RegValue::Dword(9)), kErrorSuccess);
  EXPECT_EQ(Registry(system(), user(), {}).GetValue(RegRoot::LocalMachine, "Software\\Test", "Dword").value.data,
            RegValue::Dword(9).data);
}

TEST_F(RegistryTest, TornHiveIsRefusedAndNeverOverwritten) {
  auto reg = Open();
  std::string torn(kSampleHive.substr(0, kSampleHive.find("\"Dword\"") + 10));
  WriteText(system(), torn);
  try {
    reg->SetValue(RegRoot::LocalMachine, "Software\\Test", "Dword", RegValue::Dword(1));
    ADD_FAILURE() << "a torn hive was accepted";
  } catch (const HiveError& e) {
    // The error names the hive's path and the line where parsing stopped.
    EXPECT_NE(std::string(e.what()).find(system().string() + ": line 22: "), std::string::npos) << e.what();
  }
  EXPECT_THROW(reg->CreateKey(RegRoot::LocalMachine, "Software\\X"), HiveError);
  // Neither call wrote anything, so the torn text is unchanged.
  EXPECT_EQ(ReadText(system()), torn);
  EXPECT_THROW(Registry(system(), user(), {}), HiveError);
  // The user hive is a file of its own and still works.
  EXPECT_EQ(reg->CreateKey(RegRoot::CurrentUser, "Software"), kErrorSuccess);
}

TEST_F(RegistryTest, ReadsTheHiveAgainAfterAnOutsideChange) {
  auto mine = Open();
  auto other = Open();  // another program of the machine
  const RegRoot lm = RegRoot::LocalMachine;
  ASSERT_EQ(mine->GetValue(lm, "Software\\Test", "Dword").value.data, RegValue::Dword(42).data);
  ASSERT_EQ(other->SetValue(lm, "Software\\Test", "Dword", RegValue::Dword(1)), kErrorSuccess);
  // Mine reads the other object's value without being reopened.
  EXPECT_EQ(mine->GetValue(lm, "Software\\Test", "Dword").value.data, RegValue::Dword(1).data);

  // Changes of both programs survive each other.
  ASSERT_EQ(mine->SetValue(lm, "Software\\Test", "Mine", RegValue::String("m")), kErrorSuccess);
  ASSERT_EQ(other->SetValue(lm, "Software\\Test", "Other", RegValue::String("o")), kErrorSuccess);
  // The interleaved writes from the two objects keep each other's values, so a fresh reader finds
  // all three.
  ASSERT_EQ(mine->SetValue(lm, "Software\\Test", "Binary", RegValue::String("b")), kErrorSuccess);
  Registry fresh(system(), user(), {});
  for (const char* name : {"Mine", "Other", "Binary"}) EXPECT_TRUE(fresh.GetValue(lm, "Software\\Test", name).ok()) << name;

  // Rewritten in place with the same size, then removed.
  std::string text = ReadText(system());
  std::size_t at = text.find("\"Leaf\"=\"yes\"");
  // The text is replaced in place with the same length, so the change must be noticed even though
  // the file size stays the same.
  text.replace(at, 12, "\"Leaf\"=\"no!\"");
  WriteText(system(), text);
  EXPECT_EQ(mine->GetValue(lm, "Software\\Test\\Sub\\Deep", "Leaf").value.Text(), "no!");
  std::filesystem::remove(system());
  // Once the file is removed, the hive reads as empty.
  EXPECT_FALSE(mine->KeyExists(lm, "Software"));
}

TEST_F(RegistryTest, TwoProgramsWritingAtOnceKeepEachOthersValues) {
  constexpr int kValues = 150;
  const RegRoot lm = RegRoot::LocalMachine;
  // Each writer is a process of its own with its own view of the hive, as
  // two programs of the machine are.
  auto startWriter = [&](const std::string& key) {
    const pid_t pid = ::fork();
    // The parent gets the child's pid, or -1 if fork fails, which ASSERT_GT catches. Only the
    // child goes on to write.
    if (pid != 0) return pid;
    int failures = 0;
    try {
      Registry reg(system(), user(), {});
      failures += reg.CreateKey(lm, key) != kErrorSuccess;
      for (int i = 0; i < kValues; ++i) {
        failures += reg.SetValue(lm, key, "V" + std::to_string(i), RegValue::Dword(i)) != kErrorSuccess;
      }
    } catch (const HiveError&) {
      // A refused hive counts as a failure, so the child exits with 1.
      failures = 1000;
    }
    ::_exit(failures == 0 ? 0 : 1);
  };
  const pid_t writers[] = {startWriter("Software\\One"), startWriter("Software\\Two")};
  for (pid_t writer : writers) {
    ASSERT_GT(writer, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed: " << status;
  }
  Registry fresh(system(), user(), {});
  for (const char* key : {"Software\\One", "Software\\Two"}) {
    // Both keys hold all 150 values, so neither writer's rewrite dropped the other's work, and the
    // sample's own value is unchanged.
    EXPECT_EQ(fresh.ValueNames(lm, key).size(), std::size_t{kValues}) << key;
  }
  EXPECT_EQ(fresh.GetValue(lm, "Software\\Test", "Dword").value.data, RegValue::Dword(42).data);
}

TEST_F(RegistryTest, AWriterRemovesWhatKilledWritersLeftBehind) {
  // The number of a process that has ended, and of one that runs.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  // Temporary files are named after the hive, followed by .tmp- and a process number.
  const auto temp = [&](pid_t pid) {
    std::filesystem::path file = system();
    return file += ".tmp-" + std::to_string(pid);
  };
  WriteText(temp(ended), "half a hive");
  // The parent is still running, so its file stands for a writer at work. The file named for this
  // process is not one this process is writing.
  WriteText(temp(::getppid()), "a writer at work");
  WriteText(temp(::getpid()), "an earlier process of this number");
  WriteText(dir_ / "user.reg.tmp-1x", "not a writer's");

  auto reg = Open();
  ASSERT_EQ(reg->GetValue(RegRoot::LocalMachine, "Software\\Test", "Dword").value.data, RegValue::Dword(42).data);
  // Reading removed nothing; the write below is what clears leftovers.
  EXPECT_TRUE(std::filesystem::exists(temp(ended))) << "a reader changes nothing";
  ASSERT_EQ(reg->SetValue(RegRoot::LocalMachine, "Software\\Test", "Dword", RegValue::Dword(1)), kErrorSuccess);
  // The write removed the files of the ended process and of this process. It kept the running
  // parent's file and the one whose suffix is not a process number, and it left a lock file beside
  // the hive.
  EXPECT_FALSE(std::filesystem::exists(temp(ended)));
  EXPECT_FALSE(std::filesystem::exists(temp(::getpid())));
  EXPECT_TRUE(std::filesystem::exists(temp(::getppid())));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "user.reg.tmp-1x"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "system.reg.lock"));
}

TEST(RegistryPath, NamesOfTheRoots) {
  struct Case {
    const char* path;
    bool ok;
    RegRoot root;
    const char* key;
  };
  // Root names match in short or long form without regard to case. A root alone gives an empty
  // key, a trailing backslash stays in the key, and HKU or a longer word such as HKLMX is refused.
  const Case cases[] = {
      {"HKLM\\Software\\X", true, RegRoot::LocalMachine, "Software\\X"},
      {"hkey_local_machine\\System", true, RegRoot::LocalMachine, "System"},
      {"HKCU\\Software\\Wine", true, RegRoot::CurrentUser, "Software\\Wine"},
      {"HKEY_CURRENT_USER", true, RegRoot::CurrentUser, ""},
      {"HKCR\\.atv", true, RegRoot::ClassesRoot, ".atv"},
      {"HKEY_CLASSES_ROOT\\x\\", true, RegRoot::ClassesRoot, "x\\"},
      {"HKU\\x", false, RegRoot::LocalMachine, ""},
      {"HKLMX\\x", false, RegRoot::LocalMachine, ""},
  };
  for (const Case& c : cases) {
    RegRoot root = RegRoot::LocalMachine;
    std::string key;
    EXPECT_EQ(ParseRegistryPath(c.path, root, key), c.ok) << c.path;
    // After a refused path, root and key are not checked.
    if (!c.ok) continue;
    EXPECT_EQ(root, c.root) << c.path;
    EXPECT_EQ(key, c.key) << c.path;
  }
}

}  // namespace
}  // namespace nox
