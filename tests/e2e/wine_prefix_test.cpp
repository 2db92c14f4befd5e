// Installations on machines that Wine has made or booted, read back through
// Wine itself. These tests need Wine and Xvfb; without them they are
// skipped with a message.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ansi_string.h"
#include "support/setup_run.h"
#include "support/wine.h"

namespace nox::e2e {
namespace {

const std::string kTarget = "C:\\Program Files\\NOXWL";

class WineMachine : public SetupRun {
 protected:
  void SetUp() override {
    if (const std::optional<std::string> missing = WineMissing()) GTEST_SKIP() << *missing;
  }

  // A copy of the 64-bit prefix that wineboot makes, adopted as a machine
  // with the demo distribution.
  void AdoptBootedPrefix() {
    CopyPrefix(BootedPrefix("win64"), temp / "machine");
    const ProcessResult adopted = Tool("noxwall-machine", {"adopt", MachineDir(), "--demo"});
    ASSERT_EQ(adopted.code, 0) << adopted.err;
  }

  std::string Show() { return Tool("noxwall-machine", {"show", MachineDir()}).out; }
};

TEST_F(WineMachine, TypicalInstallationOnAnAdopted64BitPrefixIsFoundBy32BitPrograms) {
  ASSERT_NO_FATAL_FAILURE(AdoptBootedPrefix());
  const std::string shown = Show();
  EXPECT_NE(shown.find("  Z:\\  unusable: its link leads out of the machine, to /\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  D:\\  CD-ROM, medium ../drive_d"), std::string::npos) << shown;

  const ProcessResult run = Setup(kTypicalScript);
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  EXPECT_TRUE(Events("message").empty());
  EXPECT_EQ(Events("start").at(0).at("os"), "Windows NT") << "no version set: Wine's default";
  // Our Program Manager made the group, not Wine's PROGMAN.EXE.
  EXPECT_EQ(Field("dde", "sent"), std::vector<std::string>(7, "true"));
  const std::string log = ProgmanLogOnce("Da-Vevar");
  EXPECT_NE(log.find(R"([AddItem("C:\Program Files\NOXWL\DAVEVAR.EXE","Da-Vevar",,)] -> ok)"), std::string::npos) << log;

  WineSession wine(temp / "machine", temp);
  const std::string run32 = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string uninstall = "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NOXWALL";
  const struct {
    std::string key, name, view;
    std::optional<std::string> shown;
  } values[] = {
      {"HKLM\\SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory", "/reg:32", "REG_SZ " + kTarget},
      {run32, "NOXWALL", "/reg:32", "REG_SZ " + kTarget + "\\AVLOAD32.EXE"},
      {uninstall, "DisplayName", "/reg:32", "REG_SZ NOXWALL"},
      {uninstall, "UninstallString", "/reg:32", "REG_SZ " + kTarget + "\\UNINST.EXE"},
      {"HKCR\\.ATV", "", "/reg:32", "REG_SZ NOXWALL Vaccination File"},
      {"HKCR\\NOXWALL Vaccination File\\Shell\\Open\\Command", "", "/reg:32",
       "REG_SZ " + kTarget + "\\TUVAR.EXE \"%1\""},
      // Classes are shared, and so is System; 64-bit programs do not find
      // the 32-bit program's keys.
      {"HKCR\\.ATV", "", "/reg:64", "REG_SZ NOXWALL Vaccination File"},
      {"HKLM\\System\\CurrentControlSet\\Services\\AvFilter", "Group", "/reg:64", "REG_SZ Filter"},
      {run32, "NOXWALL", "/reg:64", std::nullopt},
      {"HKLM\\SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory", "/reg:64", std::nullopt},
  };
  for (const auto& v : values) EXPECT_EQ(wine.RegQuery(v.key, v.name, v.view), v.shown) << v.key << " " << v.view;

  // Wine sees the label of the distribution's disc.
  const HostRun vol = wine.Wine({"cmd", "/c", "vol", "d:"});
  EXPECT_NE(vol.out.find("Volume in drive d is NOXWALL"), std::string::npos) << vol.out;
  EXPECT_FALSE(WineProgramRuns(temp / "machine", "progman.exe"));
}

// On Windows 95 the rescue diskette gets the system, and Wine's interpreter
// (1.7 MB) does not fit on a diskette: the transfer says so.
TEST_F(WineMachine, RescueDisketteOfAWindows95PrefixReportsThatWinesInterpreterDidNotFit) {
  ASSERT_NO_FATAL_FAILURE(AdoptBootedPrefix());
  ASSERT_EQ(Tool("noxwall-machine", {"reg", MachineDir(), "set", "HKCU\\Software\\Wine", "Version", "sz", "win95"}).code,
            0);
  const ProcessResult run = Setup(
      "click AgreeBut\n"
      "click Forward_But\n"
      "click Forward_But\n"
      "click Rescue_Ready\n"
      "answer Ignore\n"
      "answer OK\n"
      "click Exit_But\n");
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  EXPECT_EQ(Field("message", "text"),
            (std::vector<std::string>{"System could not be transferred to drive A:!",
                                      "The system file cmd.exe has not been correctly copied to A:\r\n"
                                      "Your rescue diskette will not be bootable!"}));
  EXPECT_NE(Slurp(Host("logs/programs.log")).find("C:\\windows\\system32\\cmd.exe -> A:\\cmd.exe: error 112"),
            std::string::npos);
  // The rest of the diskette is made all the same.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : FilesIn("A:\\")) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"AUTOEXEC.BAT", "CONFIG.SYS", "INSTALL.CFG", "IO.SYS", "MSDOS.SYS",
                                             "OPTIONS.CFG", "RESCUE.ID", "SECTORS.EXE", "TUVARDOS.EXE", "VADAZED.COM",
                                             "ZAZUZUD.EXE"}));
}

// Our demo machine, once Wine has booted it, keeps one Windows directory and
// Program Manager stays our peer although Wine has put its own PROGMAN.EXE
// into SYSTEM32.
TEST_F(WineMachine, DemoMachineBootedByWineTakesAnInstallation) {
  MakeMachine();
  const std::string iosIni = DosFile("C:\\windows\\IOS.INI").value();
  const HostRun boot = BootWithWine(temp / "machine", "", temp / "wineboot.txt");
  ASSERT_EQ(boot.code, 0) << boot.out;
  WineSession wine(temp / "machine", temp);
  ASSERT_EQ(DosFile("C:\\windows\\system32\\progman.exe").value_or("").substr(0, 2), "MZ");
  std::vector<std::string> windows;
  for (const auto& entry : fs::directory_iterator(Host("drive_c"))) {
    if (SameText(entry.path().filename().string(), "windows")) windows.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(windows, std::vector<std::string>{"windows"});
  EXPECT_EQ(Show().find("Two spellings"), std::string::npos);

  const ProcessResult run = Setup(kTypicalScript);
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  EXPECT_TRUE(Events("message").empty());
  EXPECT_EQ(Field("dde", "sent"), std::vector<std::string>(8, "true"));
  EXPECT_EQ(DosFile("C:\\windows\\IOS.INI"), iosIni + "VADAZED.COM      ;=NOXWALL\r\n");
  ProgmanLogOnce("Da-Vevar");
  EXPECT_EQ(FilesIn("C:\\windows\\Start Menu\\Programs\\NOXWALL for Windows 95").size(), 5u);

  // A 32-bit prefix: one view.
  EXPECT_EQ(wine.RegQuery("HKLM\\SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory", ""), "REG_SZ " + kTarget);
  EXPECT_EQ(wine.RegQuery("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "NOXWALL", ""),
            "REG_SZ " + kTarget + "\\AVLOAD32.EXE");
  EXPECT_EQ(wine.RegQuery("HKLM\\System\\CurrentControlSet\\Services\\VxD\\Va-Dazed", "StaticVxD", ""),
            "REG_SZ C:\\PROGRA~1\\NOXWL\\VADAZED.VXD");
  EXPECT_FALSE(WineProgramRuns(temp / "machine", "progman.exe"));
}

}  // namespace
}  // namespace nox::e2e
