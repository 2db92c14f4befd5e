// Installations on Windows NT: a Custom one through every page from the
// CD-ROM and a Typical one from the three diskettes, checked in the journal
// and on the machine afterwards.

#include <gtest/gtest.h>

#include "support/setup_run.h"

namespace nox::e2e {
namespace {

// Each test passes os = nt40 to MakeMachine so that the installer takes its Windows NT paths.
class InstallNt : public SetupRun {};

TEST_F(InstallNt, CustomThroughEveryPage) {
  MachineOptions options;
  options.os = "nt40";
  MakeMachine(options);
  // Recorded before Setup so the test can show that AUTOEXEC.BAT comes out byte for byte as it
  // was.
  const std::string autoexec = DosFile("C:\\AUTOEXEC.BAT").value();
  // Creates C:\DATA\DEEP on the host side, so the backup walk meets nested directories that have
  // no vaccination file; C:\DATA must end up with no SECOND.ATV.
  fs::create_directories(Host("drive_c/DATA/DEEP"));
  // DirName is given with a trailing backslash; the checks below expect C:\SUITE without it in
  // every path and registry value.
  ProcessResult run = Setup(
      "click AgreeBut\n"
      "select InstallType 1\n"
      "click Forward_But\n"
      "set DirName C:\\SUITE\\\n"
      "click Forward_But\n"
      "click Forward_But          # rescue diskette: yes\n"
      "check DoubleSecure\n"
      "set SecondSecureName SECOND.ATV\n"
      "click Forward_But\n"
      "click Forward_But          # resident module and macros: defaults\n"
      "click Forward_But          # install\n"
      "click Rescue_Ready\n"
      "click Exit_But\n");
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  EXPECT_TRUE(Events("message").empty());
  // Steps 0 through 5: one page event for each wizard page, none skipped in a Custom run.
  EXPECT_EQ(Field("page", "step"), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  EXPECT_NE(Events("page").back().at("text").find("o  Second vaccination file: SECOND.ATV\r\n"), std::string::npos);

  const std::string t = "C:\\SUITE";
  // NTSERVIC runs three times, remove, install, start, before the checks; the Windows 95 programs
  // ZAZUZUDW.EXE and SYSCA.PIF do not run.
  EXPECT_EQ(Runs(), (std::vector<std::string>{
                        t + "\\NTSERVIC.EXE -REMOVE",
                        t + "\\NTSERVIC.EXE -INSTALL",
                        t + "\\NTSERVIC.EXE -START",
                        t + "\\NTCHECK.EXE /QUIET",
                        t + "\\DAVEVAR.EXE /INSTALL /DISABLE /CHECK",
                        t + "\\TUVAR.EXE /SECURE",
                        t + "\\NTCHECK.EXE A:\\ /QUIET",  // the rescue diskette's check, no system transfer
                    }));

  // The walk looks into every directory of the fixed drive and backs up the
  // two vaccination files TUVAR.EXE made.
  std::vector<std::string> backups;
  for (const std::string& text : Field("status", "text")) {
    if (text.rfind("Backing up", 0) == 0) backups.push_back(text);
  }
  EXPECT_EQ(backups, (std::vector<std::string>{"Backing up vaccination files into SECOND.ATV\r\nC:\\",
                                               "Backing up vaccination files into SECOND.ATV\r\nC:\\SUITE"}));
  // Each SECOND.ATV must be a byte copy of the VACCINE.ATV in the same directory.
  EXPECT_EQ(DosFile("C:\\SECOND.ATV"), DosFile("C:\\VACCINE.ATV"));
  EXPECT_EQ(DosFile(t + "\\SECOND.ATV"), DosFile(t + "\\VACCINE.ATV"));
  EXPECT_FALSE(DosFile("C:\\DATA\\SECOND.ATV"));
  // No copy on D: either, so the walk did not leave drive C:.
  EXPECT_FALSE(DosFile("D:\\SECOND.ATV"));

  // The driver and its keys.
  EXPECT_EQ(DosFile("C:\\windows\\system32\\drivers\\AVFILTER.SYS"), DosFile(t + "\\AVFILTER.SYS"));
  // Values are compared as type:data strings, and the whole map must match, so any extra value
  // under the service key fails the test.
  EXPECT_EQ(RegValues(RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\AvFilter"),
            (std::map<std::string, std::string>{
                {"ErrorControl", "dword:1"}, {"Start", "dword:0"}, {"Group", "sz:Filter"}, {"Type", "dword:2"}}));
  EXPECT_EQ(RegValues(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\AvFilter"),
            (std::map<std::string, std::string>{{"MajorVersionNumber", "dword:0"}, {"MinorVersionNumber", "dword:1"}}));

  // The directory without its backslash everywhere.
  EXPECT_EQ(Reg(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory"), t);
  EXPECT_EQ(Reg(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NOXWALL",
                "UninstallString"),
            t + "\\UNINST.EXE");
  EXPECT_EQ(Reg(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "NOXWALL"),
            t + "\\AVLOAD32.EXE");

  // Nothing of the Windows 95 start-up.
  EXPECT_EQ(DosFile("C:\\AUTOEXEC.BAT"), autoexec);
  // AUTOEXEC.ATV, the IOS.INI file and the Va-Dazed VxD key belong to the Windows 95 start-up;
  // none of them may appear here.
  EXPECT_FALSE(DosFile("C:\\AUTOEXEC.ATV"));
  EXPECT_FALSE(DosFile("C:\\windows\\IOS.INI"));
  EXPECT_FALSE(RegKeyExists(RegRoot::LocalMachine, "System\\CurrentControlSet\\Services\\VxD\\Va-Dazed"));

  // The rescue diskette without a system.
  std::map<std::string, std::string> rescue = FilesIn("A:\\");
  std::vector<std::string> names;
  for (const auto& [name, bytes] : rescue) names.push_back(name);
  // FilesIn returns a std::map, so the names come out sorted; unlike on Windows 95 there is no
  // IO.SYS, MSDOS.SYS or cmd.exe.
  EXPECT_EQ(names, (std::vector<std::string>{"AUTOEXEC.BAT", "CONFIG.SYS", "INSTALL.CFG", "OPTIONS.CFG", "RESCUE.ID",
                                             "SECTORS.EXE", "TUVARDOS.EXE", "VADAZED.COM", "ZAZUZUD.EXE"}));

  // The group of NT: NT-Check, no DOS Menu.
  const std::string log = ProgmanLogOnce("conversation ended by the client");
  EXPECT_NE(log.find("conversation ended by the client"), std::string::npos) << log;
  // Only the command is matched, not what Program Manager answered to it.
  EXPECT_NE(log.find(R"([DeleteGroup("Tu-Var for Windows NT")] -> )"), std::string::npos) << log;
  // Seven commands; compared with Windows 95, NT-Check's item takes the place of Za-Zuzud's.
  EXPECT_EQ(Field("dde", "command"),
            (std::vector<std::string>{
                R"([DeleteGroup("Tu-Var for Windows NT")])",
                R"([CreateGroup("NOXWALL for Windows NT","TUVAR.GRP")])",
                R"([ShowGroup("TUVAR.GRP",1)])",
                R"([AddItem("C:\SUITE\TUVAR.EXE","NOXWALL")])",
                R"([AddItem("C:\SUITE\NTCHECK.EXE","NT-Check",,)])",
                R"([AddItem("C:\SUITE\TUVAR.HLP","Help",,)])",
                R"([AddItem("C:\SUITE\DAVEVAR.EXE","Da-Vevar",,)])",
            }));
  // NT puts the group under the All Users profile, not under windows\Start Menu.
  std::map<std::string, std::string> links =
      FilesIn("C:\\windows\\Profiles\\All Users\\Start Menu\\Programs\\NOXWALL for Windows NT");
  names.clear();
  for (const auto& [name, bytes] : links) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Da-Vevar.lnk", "Help.lnk", "NOXWALL.lnk", "NT-Check.lnk"})) << log;
}

// Diskette 1 is inserted before Setup starts; the script swaps in 2 and 3 when asked, then a blank
// diskette for the rescue copy.
TEST_F(InstallNt, TypicalFromThreeDiskettes) {
  MachineOptions options;
  options.os = "nt40";
  MakeMachine(options);
  const std::string disks = Host("disks").string();
  ASSERT_EQ(Tool("noxwall-machine", {"diskettes", MachineDir(), disks}).code, 0);
  fs::create_directory(Host("blank"));
  ASSERT_EQ(Tool("noxwall-machine", {"insert", MachineDir(), "A:", disks + "/DISK1"}).code, 0);

  // With --exe A:\SETUP.EXE the installer runs as if started from the diskette, so it prompts for
  // diskettes #2 and #3.
  ProcessResult run = Setup(
      "click AgreeBut\n"
      "click Forward_But\n"
      "click Forward_But\n"
      "insert A: disks/DISK2\n"
      "answer OK\n"
      "insert A: disks/DISK3\n"
      "answer OK\n"
      "insert A: blank\n"
      "click Rescue_Ready\n"
      "click Exit_But\n",
      {"--exe", "A:\\SETUP.EXE"});
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  // Only two prompts, because the script always inserts the right diskette before it answers OK.
  EXPECT_EQ(Field("message", "text"),
            (std::vector<std::string>{"Please insert diskette #2", "Please insert diskette #3"}));

  const std::string t = "C:\\Program Files\\NOXWL";
  EXPECT_EQ(Runs(), (std::vector<std::string>{
                        t + "\\NTSERVIC.EXE -REMOVE",
                        t + "\\NTSERVIC.EXE -INSTALL",
                        t + "\\NTSERVIC.EXE -START",
                        t + "\\NTCHECK.EXE /QUIET",
                        t + "\\DAVEVAR.EXE /INSTALL /DISABLE /CHECK",
                        t + "\\TUVAR.EXE /SECURE",
                        t + "\\NTCHECK.EXE A:\\ /QUIET",
                    }));
  // SETUP.EXE and DISK.ID stay on the media; every other distribution file must be installed under
  // its InstalledName with identical bytes.
  for (const MediumFile& file : DemoDistribution()) {
    if (file.name == "SETUP.EXE" || file.name == "DISK.ID") continue;
    EXPECT_EQ(DosFile(t + "\\" + InstalledName(file.name)), file.bytes) << file.name;
  }
  EXPECT_EQ(DosFile("C:\\windows\\system32\\drivers\\AVFILTER.SYS"), DosFile(t + "\\AVFILTER.SYS"));
  EXPECT_EQ(Reg(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "NOXWALL"),
            t + "\\AVLOAD32.EXE");
  EXPECT_EQ(DosAttributes("A:\\RESCUE.ID"), kAttrHidden);
}

}  // namespace
}  // namespace nox::e2e
