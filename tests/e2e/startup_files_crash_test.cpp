// AUTOEXEC.BAT and IOS.INI survive the setup program being killed at any
// step of their rewrites: the run is stopped (SIGKILL) at each crash point
// of those rewrites in turn, the files on disk are checked, and the
// installation is then run again to its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <utility>

#include "support/setup_run.h"

namespace nox::e2e {
namespace {

const std::string kShortTarget = "C:\\PROGRA~1\\NOXWL\\";
// The user's own lines, as the demo machine has them.
const std::string kUserLines =
    "@ECHO OFF\r\nPROMPT $p$g\r\nPATH C:\\windows;C:\\windows\\command\r\nSET TEMP=C:\\windows\\temp\r\n";
const std::string kOldZazuzud = "C:\\OLD\\ZAZUZUD.EXE /SC /TC\r\n";
const std::string kOldTuvardos = "C:\\OLD\\TUVARDOS.EXE\r\n";
const std::string kOldVadazed = "LH C:\\OLD\\VADAZED.COM\r\n";
const std::string kNewVadazed = "LH " + kShortTarget + "VADAZED.COM\r\n";
const std::string kNewZazuzud = kShortTarget + "ZAZUZUD.EXE /sC /tC\r\n";

// AUTOEXEC.BAT before the run, then after each of its five rewrites: the
// earlier version's three lines go one by one, then the two new lines come.
const std::vector<std::string> kAutoexecVersions = {
    kOldZazuzud + kOldTuvardos + kOldVadazed + kUserLines,
    kOldTuvardos + kOldVadazed + kUserLines,
    kOldVadazed + kUserLines,
    kUserLines,
    kNewVadazed + kUserLines,
    kNewZazuzud + kNewVadazed + kUserLines,
};
const std::string kIosBefore = "[SafeList]\r\nMOUSE.COM\r\nSMARTDRV.EXE\r\n";
const std::string kIosAfter = kIosBefore + "VADAZED.COM      ;=NOXWALL\r\n";

// Custom, without rescue diskette or second vaccination file: the shortest
// run that rewrites both files.
const char* const kScript =
    "click AgreeBut\n"
    "select InstallType 1\n"
    "click Forward_But\n"
    "click Forward_But\n"
    "uncheck CreateRescue\n"
    "click Forward_But\n"
    "check SingleSecure\n"
    "click Forward_But\n"
    "click Forward_But\n"
    "click Forward_But\n"
    "click Exit_But\n";

bool IsRewriteStep(const std::string& point) {
  return point.rfind("autoexec-", 0) == 0 || point.rfind("profile-", 0) == 0;
}

class StartupFilesCrash : public SetupRun {
 protected:
  // A new Windows 95 machine whose AUTOEXEC.BAT still starts an earlier
  // version's programs.
  void FreshMachine() {
    StopProgramManager();
    fs::remove_all(temp / "machine");
    MakeMachine();
    ASSERT_EQ(DosFile("C:\\AUTOEXEC.BAT"), kUserLines);
    ASSERT_EQ(DosFile("C:\\windows\\IOS.INI"), kIosBefore);
    std::ofstream(Host("drive_c/AUTOEXEC.BAT"), std::ios::binary | std::ios::trunc) << kAutoexecVersions.front();
  }

  ProcessResult Install(std::map<std::string, const char*> env = {}) {
    std::ofstream(temp / "run.script") << kScript;
    ProcessResult result = Program({"--machine", MachineDir(), "--script", (temp / "run.script").string(),
                                    "--journal", (temp / "journal.jsonl").string()},
                                   std::move(env));
    // A killed run leaves its Program Manager behind; every run's is ended.
    StopProgramManager();
    return result;
  }

  void StopProgramManager() {
    if (fs::exists(Host("machine.ini"))) Tool("noxwall-machine", {"progman", MachineDir(), "stop"});
  }

  // Each crash point of the rewrites as "name@n", in the order a whole run
  // reaches them.
  std::vector<std::string> RewriteCrashPoints() {
    const std::string trace = (temp / "trace.txt").string();
    ProcessResult run = Install({{"NOX_CRASH_TRACE", trace.c_str()}});
    EXPECT_EQ(run.code, 0) << run.err;
    ExpectInstalled();
    std::map<std::string, int> reached;
    std::vector<std::string> points;
    std::ifstream in(trace);
    for (std::string point; std::getline(in, point);) {
      if (IsRewriteStep(point)) points.push_back(point + "@" + std::to_string(++reached[point]));
    }
    return points;
  }

  // A whole run's result, whatever runs came before it.
  void ExpectInstalled() {
    EXPECT_EQ(DosFile("C:\\AUTOEXEC.BAT"), kAutoexecVersions.back());
    EXPECT_EQ(DosFile("C:\\AUTOEXEC.ATV"), kAutoexecVersions[4]);
    EXPECT_EQ(DosFile("C:\\windows\\IOS.INI"), kIosAfter);
    for (const char* work : {"C:\\AUTOEXEC.NOW", "C:\\$INSTMP$.###", "C:\\windows\\IOS.INI$"}) {
      EXPECT_FALSE(DosFile(work)) << work;
    }
  }
};

TEST_F(StartupFilesCrash, KilledAtAnyStepOfTheRewritesNothingIsLost) {
  FreshMachine();
  const std::vector<std::string> points = RewriteCrashPoints();
  // Every rewrite of AUTOEXEC.BAT and IOS.INI has its steps.
  for (const char* rewrite : {"autoexec-remove-", "autoexec-insert-", "profile-"}) {
    EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                            [&](const std::string& point) { return point.rfind(rewrite, 0) == 0; }))
        << rewrite;
  }

  for (const std::string& point : points) {
    SCOPED_TRACE("killed at " + point);
    FreshMachine();
    ProcessResult killed = Install({{"NOX_CRASH_AT", point.c_str()}});
    ASSERT_EQ(killed.code, -1) << "the run went on past " << point;

    const std::optional<std::string> autoexec = DosFile("C:\\AUTOEXEC.BAT");
    EXPECT_TRUE(autoexec && std::count(kAutoexecVersions.begin(), kAutoexecVersions.end(), *autoexec))
        << autoexec.value_or("AUTOEXEC.BAT is gone");
    const std::optional<std::string> ios = DosFile("C:\\windows\\IOS.INI");
    EXPECT_TRUE(ios == kIosBefore || ios == kIosAfter) << ios.value_or("IOS.INI is gone");

    ProcessResult again = Install();
    ASSERT_EQ(again.code, 0) << again.err;
    ExpectInstalled();
  }
}

// A run killed between two renames of an earlier version left no
// AUTOEXEC.BAT or no IOS.INI, only their backups and work files: the next
// run puts the file back from the one that was written whole before it
// writes anything.
TEST_F(StartupFilesCrash, FileLeftMissingByAnEarlierRunIsPutBack) {
  const std::vector<std::string>& v = kAutoexecVersions;
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> left;  // host name under drive_c, bytes
    const char* restoredFrom;
  };
  const Case cases[] = {
      {"killed inserting the resident module's line",
       {{"AUTOEXEC.NOW", v[3]}, {"$INSTMP$.###", v[4]}}, "C:\\$INSTMP$.###"},
      {"killed inserting the check's line",
       {{"AUTOEXEC.NOW", v[3]}, {"AUTOEXEC.ATV", v[4]}, {"$INSTMP$.###", v[5]}}, "C:\\$INSTMP$.###"},
      {"killed removing a line, the old file put aside",
       {{"$INSTMP$.###", v[0]}, {"AUTOEXEC.NOW", v[1]}}, "C:\\$INSTMP$.###"},
      {"killed removing a line, the old file deleted", {{"AUTOEXEC.NOW", v[1]}}, "C:\\AUTOEXEC.NOW"},
      {"killed writing IOS.INI", {{"windows/IOS.INI$", kIosAfter}}, "C:\\windows\\IOS.INI$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshMachine();
    const bool iniCase = std::string(c.restoredFrom).find("IOS") != std::string::npos;
    fs::remove(Host(iniCase ? "drive_c/windows/IOS.INI" : "drive_c/AUTOEXEC.BAT"));
    for (const auto& [name, bytes] : c.left) {
      std::ofstream(Host("drive_c") / name, std::ios::binary) << bytes;
    }

    ProcessResult run = Install();
    ASSERT_EQ(run.code, 0) << run.err;
    ExpectInstalled();
    const std::vector<std::string> restored = Field("recovered", "from");
    EXPECT_EQ(restored, std::vector<std::string>{c.restoredFrom});
  }
}

}  // namespace
}  // namespace nox::e2e
