/*
 * Runs RecoverStartupFiles over drive_c states that a killed install or removal can leave, and
 * checks which files are put back. Each case starts a fresh MachineSession, writes the case's
 * files and sets the Wine version under HKCU to win95. It then runs recovery once and compares
 * every name in kNames with what the case expects.
 */
#include "engine/recover_startup_files.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "support/machine_session.h"

namespace nox::test {
namespace {

using Files = std::map<std::string, std::optional<std::string>>;  // below drive_c; nullopt: missing

// These are all the files the check looks at. A name that is absent from both lists of a case must
// still be missing after recovery.
const char* const kNames[] = {"AUTOEXEC.BAT", "$INSTMP$.###", "AUTOEXEC.NOW",
                              "AUTOEXEC.ATV", "WINDOWS/IOS.INI", "WINDOWS/IOS.INI$"};
const std::string kOld = "@ECHO OFF\r\nC:\\OLD\\ZAZUZUD.EXE\r\nSET TEMP=C:\\TEMP\r\n";
const std::string kNew = "C:\\NOXWL\\ZAZUZUD.EXE /sC /tC\r\n@ECHO OFF\r\nSET TEMP=C:\\TEMP\r\n";
const std::string kIni = "[SafeList]\r\nMOUSE.COM\r\n";
const std::string kNewIni = kIni + "VADAZED.COM      ;=NOXWALL\r\n";

// Which file left by a killed run holds the whole start-up file: a work
// file found where the file is missing, never a partial one beside it.
TEST(RecoverStartupFiles, PutsBackOnlyWhatWasWrittenWhole) {
  struct Case {
    const char* name;
    Files before;
    Files after;  // the rest as before
  };
  // Example: in the first case AUTOEXEC.BAT must hold kNew and $INSTMP$.### must be gone.
  // AUTOEXEC.NOW must keep kOld, because it is named only in before.
  const Case cases[] = {
      {"insertion killed between its renames",
       {{"AUTOEXEC.NOW", kOld}, {"$INSTMP$.###", kNew}},
       {{"AUTOEXEC.BAT", kNew}, {"$INSTMP$.###", std::nullopt}}},
      {"removal killed after the old file was deleted",
       {{"AUTOEXEC.NOW", kNew}},
       {{"AUTOEXEC.BAT", kNew}, {"AUTOEXEC.NOW", std::nullopt}}},
      {"removal killed with the old file put aside",
       {{"$INSTMP$.###", kOld}, {"AUTOEXEC.NOW", kNew}},
       {{"AUTOEXEC.BAT", kOld}, {"$INSTMP$.###", std::nullopt}}},
      {"a finished run's backup, the file deleted since", {{"AUTOEXEC.ATV", kOld}}, {}},
      {"killed while writing the work files",
       {{"AUTOEXEC.BAT", kOld}, {"$INSTMP$.###", "C:\\NOX"}, {"AUTOEXEC.NOW", "@ECHO"}},
       {}},
      {"IOS.INI killed between delete and rename",
       {{"WINDOWS/IOS.INI$", kNewIni}},
       {{"WINDOWS/IOS.INI", kNewIni}, {"WINDOWS/IOS.INI$", std::nullopt}}},
      {"IOS.INI killed while writing its work file",
       {{"WINDOWS/IOS.INI", kIni}, {"WINDOWS/IOS.INI$", "[Safe"}},
       {{"WINDOWS/IOS.INI$", std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MachineSession run;
    ASSERT_EQ(run.machine.Reg().CreateKey(RegRoot::CurrentUser, "Software\\Wine"), kErrorSuccess);
    ASSERT_EQ(run.machine.Reg().SetValue(RegRoot::CurrentUser, "Software\\Wine", "Version", RegValue::String("win95")),
              kErrorSuccess);
    // Files in before are written as present, so every entry there must hold a value;
    // dereferencing a nullopt here would be undefined.
    for (const auto& [name, bytes] : c.before) run.dir.Write("drive_c/" + name, *bytes);
    RecoverStartupFiles(run.session);

    // Expected contents are built in layers: everything missing, then the before files, then the
    // after entries, which override them.
    Files expected;
    for (const char* name : kNames) expected[name] = std::nullopt;
    for (const auto& [name, bytes] : c.before) expected[name] = bytes;
    for (const auto& [name, bytes] : c.after) expected[name] = bytes;
    for (const char* name : kNames) {
      const std::string relative = std::string("drive_c/") + name;
      std::optional<std::string> found;
      // The file is read only when it exists, so a missing file compares as nullopt.
      if (run.dir.Exists(relative)) found = run.dir.Read(relative);
      EXPECT_EQ(found, expected[name]) << name;
    }
  }
}

}  // namespace
}  // namespace nox::test
