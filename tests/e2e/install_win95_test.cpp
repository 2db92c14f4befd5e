// A whole installation on Windows 95, from the CD-ROM and from the three
// diskettes, checked in the journal and on the machine afterwards.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/setup_run.h"

namespace nox::e2e {
namespace {

// kTarget is the long-name install directory; kShortTarget is its 8.3 form with a trailing
// backslash, the form the start-up lines and the VxD key use.
const std::string kTarget = "C:\\Program Files\\NOXWL";
const std::string kShortTarget = "C:\\PROGRA~1\\NOXWL\\";
// The last status of a successful run; the final checks compare against it exactly.
const std::string kFinalText =
    "NOXWALL has been successfully installed.\r\nYour computer will now be permanently protected against "
    "viruses, and your files will be checked every day (by default settings).\r\n\r\nTo make NOXWALL's "
    "protection effective, the computer must be restarted.";
// Shown as a status while the wizard waits for Rescue_Ready; counting it tells whether the rescue
// step ran.
const std::string kRescuePrompt =
    "NOXWALL will now create a rescue disk specifically for your computer.\r\nPlease insert in drive A: the "
    "rescue diskette that you received with NOXWALL or an empty, formatted disk. Make sure it is not "
    "write-protected and click when you are ready:";

class InstallWin95 : public SetupRun {
 protected:
  // The statuses of the run without the one-file lines of the copies.
  std::vector<std::string> StepStatuses() {
    std::vector<std::string> steps;
    for (const std::string& text : Field("status", "text")) {
      // rfind(prefix, 0) == 0 is a starts-with test; dropping the per-file copy lines keeps the
      // step list the same whatever the distribution holds.
      if (text.rfind("Copying NOXWALL files to ", 0) != 0) steps.push_back(text);
    }
    return steps;
  }

  // The target directory holds the distribution, each file under its
  // installed name with its bytes, and the vaccination file of TUVAR.EXE.
  void ExpectDistributionInstalled() {
    // Builds the expected map from name to bytes, leaving out SETUP.EXE and DISK.ID, which are
    // never installed.
    std::map<std::string, std::string> expected;
    for (const MediumFile& file : DemoDistribution()) {
      if (file.name != "SETUP.EXE" && file.name != "DISK.ID") expected[InstalledName(file.name)] = file.bytes;
    }
    std::map<std::string, std::string> installed = FilesIn(kTarget);
    // erase returns the number removed, so this checks that VACCINE.ATV was there exactly once
    // before the rest is compared.
    EXPECT_EQ(installed.erase("VACCINE.ATV"), 1u);
    EXPECT_EQ(installed, expected);
  }
};

TEST_F(InstallWin95, TypicalFromTheCdRom) {
  MakeMachine();
  const std::string autoexec = DosFile("C:\\AUTOEXEC.BAT").value();
  const std::string iosIni = DosFile("C:\\windows\\IOS.INI").value();
  // kTypicalScript comes from SetupRun; the statuses below follow its path through checks, rescue
  // prompt, rescue preparation, system files and final text.
  ProcessResult run = Setup(kTypicalScript);
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  EXPECT_TRUE(Events("message").empty());

  // Order matters: the list begins with an empty status and ends with kFinalText.
  EXPECT_EQ(StepStatuses(), (std::vector<std::string>{
                                "",
                                "NOXWALL is checking your computer.\r\nPlease wait...",
                                "Checking document files -- validating macros.",
                                "Vaccinating hard-disk executable files against viruses.",
                                kRescuePrompt,
                                "Preparing a rescue diskette for your computer.\r\nPlease wait...",
                                "Updating system files...",
                                kFinalText,
                            }));
  // TUVAR.EXE gets /SECURE because no VACCINE.ATV exists yet; the install-ending test shows
  // /VERIFY when one does.
  EXPECT_EQ(Runs(), (std::vector<std::string>{
                        kTarget + "\\ZAZUZUDW.EXE /INSTALL /SC /TC",
                        kTarget + "\\DAVEVAR.EXE /INSTALL /DISABLE /CHECK",
                        kTarget + "\\TUVAR.EXE /SECURE",
                        kTarget + "\\SYSCA.PIF C: A:",
                        kTarget + "\\ZAZUZUDW.EXE /sC /tA /INSTALL",
                    }));
  // The show values pair with the runs above, in the same order: DAVEVAR.EXE alone gets 6, every
  // other run gets 1.
  EXPECT_EQ(Field("run", "show"), (std::vector<std::string>{"1", "6", "1", "1", "1"}));
  EXPECT_EQ(Field("run", "started"), std::vector<std::string>(5, "true"));
  EXPECT_EQ(Field("dde", "command"),
            (std::vector<std::string>{
                R"([DeleteGroup("Tu-Var for Windows 95")])",
                R"([CreateGroup("NOXWALL for Windows 95","TUVAR.GRP")])",
                R"([ShowGroup("TUVAR.GRP",1)])",
                R"([AddItem("C:\Program Files\NOXWL\TUVAR.EXE","NOXWALL")])",
                R"([AddItem("C:\Program Files\NOXWL\ZAZUZUDW.EXE","Za-Zuzud",,)])",
                R"([AddItem("C:\Program Files\NOXWL\TUVAR.HLP","Help",,)])",
                R"([AddItem("C:\Program Files\NOXWL\TUVARDOS.EXE","DOS Menu",,)])",
                R"([AddItem("C:\Program Files\NOXWL\DAVEVAR.EXE","Da-Vevar",,)])",
            }));
  // All eight commands are sent here, where the network run sends none.
  EXPECT_EQ(Field("dde", "sent"), std::vector<std::string>(8, "true"));
  ExpectDistributionInstalled();

  // One status line for each file copied: the distribution's, then the
  // rescue diskette's package files in their table order.
  std::vector<std::string> copied, rescued, distribution;
  // Sorts each copy status by its destination prefix and keeps the file name that follows the
  // colon and line break.
  for (const std::string& text : Field("status", "text")) {
    const std::string toTarget = "Copying NOXWALL files to " + kTarget + ":\r\n";
    const std::string toDiskette = "Copying NOXWALL files to A:\\:\r\n";
    if (text.rfind(toTarget, 0) == 0) copied.push_back(text.substr(toTarget.size()));
    if (text.rfind(toDiskette, 0) == 0) rescued.push_back(text.substr(toDiskette.size()));
  }
  for (const MediumFile& file : DemoDistribution()) {
    if (file.name != "SETUP.EXE" && file.name != "DISK.ID") distribution.push_back(file.name);
  }
  // The distribution copies are sorted first because their order is not under test; the rescue
  // files are compared in their order.
  std::sort(copied.begin(), copied.end());
  std::sort(distribution.begin(), distribution.end());
  EXPECT_EQ(copied, distribution);
  EXPECT_EQ(rescued, (std::vector<std::string>{"TUVARDOS.EXE", "ZAZUZUD.EXE", "VADAZED.COM", "SECTORS.EXE",
                                               "OPTIONS.CFG", "INSTALL.CFG"}));

  // Registry.
  const std::string uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NOXWALL";
  // Each row holds root, key, value name and expected data; an empty name means the key's default
  // value.
  const struct {
    RegRoot root;
    std::string key, name, data;
  } values[] = {
      {RegRoot::LocalMachine, uninstall, "DisplayName", "NOXWALL"},
      {RegRoot::LocalMachine, uninstall, "UninstallString", kTarget + "\\UNINST.EXE"},
      {RegRoot::ClassesRoot, ".ATV", "", "NOXWALL Vaccination File"},
      {RegRoot::ClassesRoot, "NOXWALL Vaccination File", "", "NOXWALL Vaccination File"},
      {RegRoot::ClassesRoot, "NOXWALL Vaccination File\\DefaultIcon", "", kTarget + "\\TUVAR.EXE,1"},
      {RegRoot::ClassesRoot, "NOXWALL Vaccination File\\Shell\\Open\\Command", "", kTarget + "\\TUVAR.EXE \"%1\""},
      {RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory", kTarget},
      {RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "NOXWALL",
       kTarget + "\\AVLOAD32.EXE"},
      {RegRoot::LocalMachine, "System\\CurrentControlSet\\Services\\VxD\\Va-Dazed", "StaticVxD",
       kShortTarget + "VADAZED.VXD"},
  };
  // On failure the streamed key and name show which row differed.
  for (const auto& v : values) EXPECT_EQ(Reg(v.root, v.key, v.name), v.data) << v.key << "\\" << v.name;

  // Start-up files: each insertion goes first, and each keeps the file as it
  // was before it.
  const std::string lh = "LH " + kShortTarget + "VADAZED.COM\r\n";
  const std::string zazuzud = kShortTarget + "ZAZUZUD.EXE /sC /tC\r\n";
  // Worked out: VADAZED's LH line went in first and saved the original as AUTOEXEC.ATV, then
  // ZAZUZUD's line went on top, giving ZAZUZUD line, LH line, original.
  EXPECT_EQ(DosFile("C:\\AUTOEXEC.BAT"), zazuzud + lh + autoexec);
  EXPECT_EQ(DosFile("C:\\AUTOEXEC.ATV"), lh + autoexec);
  // No AUTOEXEC.NOW may be left behind.
  EXPECT_FALSE(DosFile("C:\\AUTOEXEC.NOW"));
  // A new entry goes after the section's last line, as a profile write puts it.
  EXPECT_EQ(DosFile("C:\\windows\\IOS.INI"), iosIni + "VADAZED.COM      ;=NOXWALL\r\n");
  EXPECT_TRUE(DosFile("C:\\VACCINE.ATV"));

  // The rescue diskette: system, six package files, start-up files, mark.
  std::map<std::string, std::string> rescue = FilesIn("A:\\");
  std::vector<std::string> names;
  for (const auto& [name, bytes] : rescue) names.push_back(name);
  // Sorted by std::map: uppercase names sort before lowercase, so cmd.exe comes last of the
  // twelve.
  EXPECT_EQ(names, (std::vector<std::string>{"AUTOEXEC.BAT", "CONFIG.SYS", "INSTALL.CFG", "IO.SYS", "MSDOS.SYS",
                                             "OPTIONS.CFG", "RESCUE.ID", "SECTORS.EXE", "TUVARDOS.EXE", "VADAZED.COM",
                                             "ZAZUZUD.EXE", "cmd.exe"}));
  // The diskette's cmd.exe must equal the machine's system32 copy.
  EXPECT_EQ(rescue["cmd.exe"], DosFile("C:\\windows\\system32\\cmd.exe"));
  EXPECT_EQ(rescue["ZAZUZUD.EXE"], DosFile(kTarget + "\\ZAZUZUD.EXE"));
  EXPECT_EQ(rescue["CONFIG.SYS"], "FILES=40\r\nBUFFERS=40\r\n");
  EXPECT_EQ(rescue["AUTOEXEC.BAT"], "@Echo Off\r\nPATH=A:\\\r\nZAZUZUD /sC /tA /~\r\nTUVARDOS /~\r\nVADAZED.COM\r\n");
  // The constructor with an explicit length keeps the embedded zero byte; a plain literal would
  // end at it.
  EXPECT_EQ(rescue["RESCUE.ID"], std::string("THIS FILE IS!\x1A\x1A\xE8\xF3\xFF\x00\x07\x07\x07", 22));
  EXPECT_EQ(DosAttributes("A:\\RESCUE.ID"), kAttrHidden);

  // The group, with the items of Windows 95, each pointing into the target.
  const std::string log = ProgmanLogOnce("conversation ended by the client");
  EXPECT_NE(log.find("conversation ended by the client"), std::string::npos) << log;
  EXPECT_NE(log.find("[DeleteGroup(\"Tu-Var for Windows 95\")] -> "), std::string::npos) << log;
  const std::string group = "C:\\windows\\Start Menu\\Programs\\NOXWALL for Windows 95";
  // Item title to program file; each item needs a .lnk in the group whose local path and
  // description match.
  const std::map<std::string, std::string> items = {
      {"NOXWALL", "TUVAR.EXE"},     {"Za-Zuzud", "ZAZUZUDW.EXE"}, {"Help", "TUVAR.HLP"},
      {"DOS Menu", "TUVARDOS.EXE"}, {"Da-Vevar", "DAVEVAR.EXE"},
  };
  std::map<std::string, std::string> links = FilesIn(group);
  // ASSERT stops the test here, so the lookups below never run against a short set of links.
  ASSERT_EQ(links.size(), items.size()) << log;
  for (const auto& [item, program] : items) {
    ASSERT_TRUE(links.count(item + ".lnk")) << item;
    // The link is read from the host file, so its path is built on the host side under drive_c.
    const fs::path host = Host("drive_c/windows/Start Menu/Programs/NOXWALL for Windows 95") / (item + ".lnk");
    ProcessResult info = RunProcess("/usr/bin/lnkinfo", {host.string()}, {}, temp);
    if (info.code == 127) continue;  // lnkinfo not installed
    EXPECT_NE(info.out.find("Local path\t\t\t: " + kTarget + "\\" + program + "\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Description\t\t\t: " + item + "\n"), std::string::npos) << info.out;
  }
}

TEST_F(InstallWin95, CustomWithoutResidentModuleOrRescueDiskette) {
  MakeMachine();
  const std::string autoexec = DosFile("C:\\AUTOEXEC.BAT").value();
  const std::string iosIni = DosFile("C:\\windows\\IOS.INI").value();
  ProcessResult run = Setup(
      "click AgreeBut\n"
      "select InstallType 1\n"
      "click Forward_But\n"
      "click Forward_But\n"
      "uncheck CreateRescue\n"
      "click Forward_But\n"
      "click Forward_But\n"
      "uncheck InstallTSR\n"
      "click Forward_But\n"
      "click Forward_But\n"
      "click Exit_But\n");
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  const std::vector<std::string> steps = StepStatuses();
  // Without the rescue diskette the rescue prompt never appears, and neither SYSCA.PIF nor the
  // second ZAZUZUDW.EXE run.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), kRescuePrompt), 0);
  EXPECT_EQ(Runs().size(), 3u);  // the system, document and vaccination checks only
  // Without InstallTSR only the ZAZUZUD line is inserted, and AUTOEXEC.ATV keeps the untouched
  // original.
  EXPECT_EQ(DosFile("C:\\AUTOEXEC.BAT"), kShortTarget + "ZAZUZUD.EXE /sC /tC\r\n" + autoexec);
  EXPECT_EQ(DosFile("C:\\AUTOEXEC.ATV"), autoexec);
  // No resident module also means no IOS.INI entry and no VxD key.
  EXPECT_EQ(DosFile("C:\\windows\\IOS.INI"), iosIni);
  EXPECT_FALSE(RegKeyExists(RegRoot::LocalMachine, "System\\CurrentControlSet\\Services\\VxD\\Va-Dazed"));
  EXPECT_EQ(FilesIn("A:\\").size(), 0u);
}

TEST_F(InstallWin95, FromThreeDiskettes) {
  MakeMachine();
  const std::string disks = (Host("disks")).string();
  ASSERT_EQ(Tool("noxwall-machine", {"diskettes", MachineDir(), disks}).code, 0);
  fs::create_directory(Host("blank"));
  ASSERT_EQ(Tool("noxwall-machine", {"insert", MachineDir(), "A:", disks + "/DISK1"}).code, 0);

  ProcessResult run = Setup(
      "click AgreeBut\n"
      "click Forward_But\n"
      "click Forward_But\n"
      "answer OK              # diskette 1 is still in the drive\n"
      "insert A: disks/DISK3  # the wrong one\n"
      "answer OK\n"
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
  auto start = Events("start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].at("setupDir"), "A:\\");
  EXPECT_EQ(start[0].at("noDiskettePrompts"), "false");
  // Four prompts: diskette 1 still in the drive, then the wrong DISK3, each get another prompt for
  // #2; DISK2 then brings the prompt for #3.
  EXPECT_EQ(Field("message", "text"), (std::vector<std::string>{
                                          "Please insert diskette #2",
                                          "Please insert diskette #2",
                                          "Please insert diskette #2",
                                          "Please insert diskette #3",
                                      }));
  // Each prompt is an information box with OK and Abort, so the script answers OK to go on.
  for (const JournalEntry& box : Events("message")) {
    EXPECT_EQ(box.at("kind"), "information");
    EXPECT_EQ(box.at("buttons"), "OK,Abort");
  }
  ExpectDistributionInstalled();
  // Twelve files, the same set as the rescue diskette of the CD-ROM run.
  EXPECT_EQ(FilesIn("A:\\").size(), 12u);
  EXPECT_EQ(DosAttributes("A:\\RESCUE.ID"), kAttrHidden);
  EXPECT_EQ(StepStatuses().back(), kFinalText);
}

}  // namespace

// What an earlier version left goes before the new entries are made: its
// start-up lines, registry keys and Run values, and its macro protection
// with the document associations it had diverted.
TEST_F(InstallWin95, EarlierVersionIsCleanedUp) {
  // The steps below set up an earlier version's remains: leftover files, two old AUTOEXEC lines,
  // registry keys, Run values and a diverted document open command with its saved original under
  // AvmOld.
  MakeMachine();
  std::ofstream(Host("drive_c/SAFEWORD.INI")) << "[Safe]\r\n";
  std::ofstream(Host("drive_c/DAVEVAR.REF")) << "ref\r\n";
  const std::string autoexec = DosFile("C:\\AUTOEXEC.BAT").value();
  // trunc rewrites AUTOEXEC.BAT so that the two old lines come before the original content.
  std::ofstream(Host("drive_c/AUTOEXEC.BAT"), std::ios::trunc)
      << "C:\\OLD\\ZAZUZUD.EXE /SC /TC\r\nLH C:\\OLD\\VADAZED.COM\r\n" << autoexec;
  const std::vector<std::vector<std::string>> regs = {
      {"set", "HKLM\\SOFTWARE\\KORVANE\\Tu-Var\\Options", "Level", "dword", "3"},
      {"set", "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Tu-Var", "sz", "C:\\OLD\\X.EXE"},
      {"set", "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Other", "sz", "C:\\OTHER.EXE"},
      {"set", "HKCR\\.DOC", "", "sz", "Word.Document"},
      {"set", "HKCR\\Word.Document\\shell\\open\\command", "", "sz", "C:\\OLD\\AVM.EXE %1"},
      {"set", "HKCR\\Word.Document\\shell\\open\\command\\AvmOld", "", "sz", "C:\\WORD\\WORD.EXE %1"},
  };
  // args is a copy of each row, so prefixing reg and the machine directory leaves regs unchanged.
  for (std::vector<std::string> args : regs) {
    args.insert(args.begin(), {"reg", MachineDir()});
    ASSERT_EQ(Tool("noxwall-machine", args).code, 0);
  }

  ProcessResult run = Setup(
      "click AgreeBut\n"
      "click Forward_But\n"
      "click Forward_But\n"
      "click Rescue_Ready\n"
      "answer OK\n"
      "click Exit_But\n");
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);

  // Removing the old macro protection asks for a path, which the script answers OK, and runs
  // MACREMOV.DOT.
  EXPECT_EQ(Field("message", "text"), std::vector<std::string>{"Please indicate the path to treat:"});
  const std::vector<std::string> runs = Runs();
  EXPECT_NE(std::find(runs.begin(), runs.end(), "MACREMOV.DOT "), runs.end());
  EXPECT_FALSE(DosFile("C:\\SAFEWORD.INI"));
  EXPECT_FALSE(DosFile("C:\\DAVEVAR.REF"));
  // The open command is restored from the value that was saved under AvmOld.
  EXPECT_EQ(Reg(RegRoot::ClassesRoot, "Word.Document\\shell\\open\\command", ""), "C:\\WORD\\WORD.EXE %1");
  EXPECT_FALSE(RegKeyExists(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\Tu-Var"));
  EXPECT_FALSE(Reg(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Tu-Var"));
  // The unrelated Other value survives; only the Tu-Var Run value goes.
  EXPECT_EQ(Reg(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Other"),
            "C:\\OTHER.EXE");
  // The old lines are gone; the new ones lead.
  EXPECT_EQ(DosFile("C:\\AUTOEXEC.BAT"),
            kShortTarget + "ZAZUZUD.EXE /sC /tC\r\nLH " + kShortTarget + "VADAZED.COM\r\n" + autoexec);
}

}  // namespace nox::e2e
