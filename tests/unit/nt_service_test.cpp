/*
 * Tests the NT service steps of setup on a fresh Windows NT machine: removing a previous service
 * from the directory the settings key names, reinstalling and starting the service, and installing
 * the filter driver with its registry keys. NtRun bundles a built machine, a scripted UI, a
 * journal and a session, and writes files through the emulated FileSystem. The service programs
 * are kRecorderProgram, so RanPrograms reads back each command line that was run, in order.
 */
#include "integration/nt_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "session/journal.h"
#include "session/session.h"
#include "support/built_machine.h"
#include "support/recorder.h"
#include "support/scripted_ui.h"

namespace nox::test {
namespace {

using Lines = std::vector<std::string>;
// Registry paths under the local machine root that these checks read and write.
constexpr const char* kSettings = "SOFTWARE\\KORVANE\\NOXWALL\\Settings";
constexpr const char* kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\AvFilter";
constexpr const char* kVersionKey = "SOFTWARE\\KORVANE\\AvFilter";

MachineOptions Nt() {
  MachineOptions options;
  options.os = "nt40";
  return options;
}

// A run on a fresh Windows NT machine.
struct NtRun {
  // The session must report Windows NT; a case may set another kind before running.
  NtRun() { session.OsKind = kOsWindowsNt; }

  void WriteDos(const std::string& path, const std::string& bytes) {
    FileSystem& files = built.machine.Files();
    // Creates each parent directory, starting the search at index 3 so that the root separator of
    // "C:\" is skipped; errors for directories that already exist are ignored.
    for (std::size_t cut = path.find('\\', 3); cut != std::string::npos; cut = path.find('\\', cut + 1)) {
      IgnoreError(files.MakeDir(path.substr(0, cut)));
    }
    auto file = files.Create(path);
    ASSERT_TRUE(file.ok()) << path;
    ASSERT_EQ(file.value.Write(bytes.data(), bytes.size()), kErrorSuccess);
    ASSERT_EQ(file.value.Close(), kErrorSuccess);
  }
  // Without a value only the settings key is created; with one, its Directory string is also set.
  void SetDirectory(const std::optional<std::string>& dir) {
    Registry& reg = built.machine.Reg();
    ASSERT_EQ(reg.CreateKey(RegRoot::LocalMachine, kSettings), kErrorSuccess);
    if (dir) {
      ASSERT_EQ(reg.SetValue(RegRoot::LocalMachine, kSettings, "Directory", RegValue::String(*dir)),
                kErrorSuccess);
    }
  }
  Lines Ran() { return RanPrograms(built.machine.Dir()); }

  BuiltMachine built{Nt()};
  ScriptedUi ui;
  Journal journal;
  // Declared after built, ui and journal, which it refers to, so it is constructed after them.
  Session session{built.machine, ui, journal};
};

TEST(NtService, PreviousServiceIsRemovedFromTheEarlierDirectory) {
  struct Case {
    const char* name;
    std::uint8_t osKind;
    std::optional<std::optional<std::string>> settings;  // no key / key without value / value
    const char* programAt;
    Lines ran;
  };
  // Removal runs only when NTSERVIC.EXE is found where expected: in the settings Directory with
  // its trailing backslash dropped, or in the default folder when the key is absent. A key without
  // Directory, or Windows 95, runs nothing.
  const Case cases[] = {
      {"default directory", kOsWindowsNt, std::nullopt, "C:\\Program Files\\TuVar",
       {"C:\\Program Files\\TuVar\\NTSERVIC.EXE -REMOVE"}},
      {"default directory without the program", kOsWindowsNt, std::nullopt, "C:\\ELSEWHERE", {}},
      {"directory from the settings", kOsWindowsNt, std::optional<std::string>("C:\\OLDAV\\"),
       "C:\\OLDAV", {"C:\\OLDAV\\NTSERVIC.EXE -REMOVE"}},
      {"settings without a directory", kOsWindowsNt, std::optional<std::string>(),
       "C:\\Program Files\\TuVar", {}},
      {"Windows 95", kOsWindows95, std::nullopt, "C:\\Program Files\\TuVar", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NtRun run;
    run.session.OsKind = c.osKind;
    if (c.settings) run.SetDirectory(*c.settings);
    run.WriteDos(std::string(c.programAt) + "\\NTSERVIC.EXE", kRecorderProgram);
    RemovePreviousService(run.session);
    EXPECT_EQ(run.Ran(), c.ran);
    // No case shows a message box.
    EXPECT_TRUE(run.ui.shown.empty());
  }
}

TEST(NtService, UnreadableRegistryLeavesTheDefaultDirectory) {
  NtRun run;
  run.WriteDos("C:\\Program Files\\TuVar\\NTSERVIC.EXE", kRecorderProgram);
  // Appending an unclosed section header spoils the hive, and removal still falls back to the
  // default folder.
  std::ofstream(run.built.machine.Dir() / "system.reg", std::ios::app) << "[broken";
  RemovePreviousService(run.session);
  EXPECT_EQ(run.Ran(), Lines{"C:\\Program Files\\TuVar\\NTSERVIC.EXE -REMOVE"});
}

TEST(NtService, ServiceProgramRunsInOrderEachWaitedFor) {
  NtRun run;
  run.WriteDos("C:\\NOXWL\\NTSERVIC.EXE", kRecorderProgram);
  ReinstallService(run.session, "C:\\NOXWL");
  EXPECT_EQ(run.Ran(), (Lines{"C:\\NOXWL\\NTSERVIC.EXE -REMOVE", "C:\\NOXWL\\NTSERVIC.EXE -INSTALL"}));
  // A trailing backslash on the directory gives the same program path.
  StartServiceProgram(run.session, "C:\\NOXWL\\");
  EXPECT_EQ(run.Ran().back(), "C:\\NOXWL\\NTSERVIC.EXE -START");
  EXPECT_EQ(run.Ran().size(), 3u);
}

TEST(NtService, FilterDriverIsCopiedAndRegisteredWithoutImagePath) {
  NtRun run;
  // The string is built with an explicit length so that the embedded zero byte is kept; the copy
  // must match all 12 bytes.
  const std::string driver("\x4d\x5a driver\0\xff", 12);
  run.WriteDos("C:\\NOXWL\\AVFILTER.SYS", driver);
  InstallFilterDriver(run.session, "C:\\NOXWL");

  FileSystem& files = run.built.machine.Files();
  const std::string copied = run.built.machine.System().WindowsDirectory() + "\\SYSTEM32\\DRIVERS\\AVFILTER.SYS";
  auto file = files.Open(copied, OpenMode::Read);
  ASSERT_TRUE(file.ok()) << copied;
  // Reads up to 64 bytes, then trims the buffer to the number of bytes actually read.
  std::string bytes(64, '\0');
  bytes.resize(file.value.Read(bytes.data(), bytes.size()).value);
  EXPECT_EQ(bytes, driver);

  Registry& reg = run.built.machine.Reg();
  // The hive keeps names sorted, whatever order they were written in.
  EXPECT_EQ(reg.ValueNames(RegRoot::LocalMachine, kServiceKey),
            (Lines{"ErrorControl", "Group", "Start", "Type"}));
  EXPECT_EQ(reg.ValueNames(RegRoot::LocalMachine, kVersionKey),
            (Lines{"MajorVersionNumber", "MinorVersionNumber"}));
  struct Value {
    const char* key;
    const char* name;
    RegValue value;
  };
  const Value values[] = {
      {kServiceKey, "ErrorControl", RegValue::Dword(1)}, {kServiceKey, "Start", RegValue::Dword(0)},
      {kServiceKey, "Group", RegValue::String("Filter")}, {kServiceKey, "Type", RegValue::Dword(2)},
      {kVersionKey, "MajorVersionNumber", RegValue::Dword(0)},
      {kVersionKey, "MinorVersionNumber", RegValue::Dword(1)},
  };
  // Each value's type and data are compared separately.
  for (const Value& v : values) {
    auto got = reg.GetValue(RegRoot::LocalMachine, v.key, v.name);
    ASSERT_TRUE(got.ok()) << v.name;
    EXPECT_EQ(got.value.type, v.value.type) << v.name;
    EXPECT_EQ(got.value.data, v.value.data) << v.name;
  }
  EXPECT_TRUE(run.ui.shown.empty());
}

TEST(NtService, MissingDriverIsReportedByTheCopyAndTheKeyIsWrittenAllTheSame) {
  NtRun run;
  // Answering Ignore to the copy's error box lets the install go on and write the service key.
  run.ui.Answer({Button::Ignore});
  InstallFilterDriver(run.session, "C:\\NOXWL");
  EXPECT_EQ(run.ui.shown.size(), 1u);
  // All four service values are written even without the driver file.
  EXPECT_EQ(run.built.machine.Reg().ValueNames(RegRoot::LocalMachine, kServiceKey).size(), 4u);
}

}  // namespace
}  // namespace nox::test
