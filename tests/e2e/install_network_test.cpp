// The unattended network installation: no agreement, no pages, the defaults,
// a wait for the rescue diskette only, and the marker file at the end.

#include <gtest/gtest.h>

#include "support/setup_run.h"

namespace nox::e2e {
namespace {

class InstallNetwork : public SetupRun {
 protected:
  // The demo distribution with another INSTALL.CFG; the CD-ROM itself is
  // write-protected, so the disc is pressed anew.
  void MakeMachineWithInstallCfg(const std::vector<std::string>& fields) {
    std::vector<std::string> args = {"write", (temp / "INSTALL.CFG").string(), "--install"};
    args.insert(args.end(), fields.begin(), fields.end());
    ProcessResult written = Tool("noxwall-cfg", args);
    ASSERT_EQ(written.code, 0) << written.err;
    MachineOptions options;
    options.cdrom = DemoDistribution();
    for (MediumFile& file : *options.cdrom) {
      if (file.name == "INSTALL.CFG") file.bytes = Slurp(temp / "INSTALL.CFG");
    }
    MakeMachine(options);
  }
};

TEST_F(InstallNetwork, RunsUnattendedAndWaitsOnlyForTheRescueDiskette) {
  MakeMachine();
  ASSERT_EQ(Tool("noxwall-machine", {"eject", MachineDir(), "A:"}).code, 0);
  fs::create_directory(Host("blank"));
  ProcessResult run = Setup(
      "click Rescue_Ready\n"
      "answer OK\n"
      "insert A: blank\n"
      "click Rescue_Ready\n",
      {"--", "/LAN"});
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);

  auto start = Events("start");
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].at("mode"), "network");
  // Only the welcome text the window still shows; no page waits.
  EXPECT_EQ(Field("page", "step"), std::vector<std::string>{"0"});
  EXPECT_EQ(Field("message", "text"), std::vector<std::string>{"No diskette inserted in drive A:!"});
  EXPECT_EQ(Field("command", "command"),
            (std::vector<std::string>{"click Rescue_Ready", "answer OK", "insert A: blank", "click Rescue_Ready"}));

  // The directory of INSTALL.CFG, the second vaccination file named after
  // the computer, the rescue diskette made.
  EXPECT_EQ(Reg(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory"), "C:\\NOXWL");
  EXPECT_TRUE(DosFile("C:\\NOXWL\\WORKSTAT.ATV"));
  EXPECT_TRUE(DosFile("C:\\WORKSTAT.ATV"));
  EXPECT_EQ(DosAttributes("A:\\RESCUE.ID"), kAttrHidden);
  EXPECT_EQ(DosFile("C:\\TUVAR.LAN"), "2.05b\r\n");

  // No conversation with Program Manager: every command stays unsent.
  const std::vector<std::string> sent = Field("dde", "sent");
  EXPECT_EQ(sent.size(), 8u);
  EXPECT_EQ(sent, std::vector<std::string>(sent.size(), "false"));
  EXPECT_FALSE(fs::exists(Host("logs/progman.log")));
}

TEST_F(InstallNetwork, EmptyInstallPathKeepsTheDefaultDirectory) {
  MakeMachineWithInstallCfg({"--flags", "0x30", "--install-path", ""});
  ProcessResult run = Setup("click Rescue_Ready\n", {"--", "/LAN"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Reg(RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory"),
            "C:\\Program Files\\NOXWL");
  EXPECT_TRUE(DosFile("C:\\Program Files\\NOXWL\\TUVAR.EXE"));
}

TEST_F(InstallNetwork, PlainFileInPlaceOfTheDirectoryIsReplaced) {
  MakeMachine();
  {
    EmulatedMachine machine(temp / "machine");
    ASSERT_EQ(WriteWholeFile(machine.Files(), "C:\\NOXWL", "in the way"), kErrorSuccess);
  }
  ProcessResult run = Setup("click Rescue_Ready\n", {"--", "/LAN"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(Events("message").empty());
  EXPECT_TRUE(DosFile("C:\\NOXWL\\TUVAR.EXE"));
}

TEST_F(InstallNetwork, ReadOnlyMarkerFileStaysAsItWas) {
  MakeMachine();
  {
    EmulatedMachine machine(temp / "machine");
    ASSERT_EQ(WriteWholeFile(machine.Files(), "C:\\TUVAR.LAN", "2.00\r\n"), kErrorSuccess);
    ASSERT_EQ(machine.Files().SetAttributes("C:\\TUVAR.LAN", kAttrReadOnly), kErrorSuccess);
  }
  ProcessResult run = Setup("click Rescue_Ready\n", {"--", "/LAN"});
  ASSERT_EQ(run.code, 0) << run.err;
  ExpectExitLast(0);
  EXPECT_EQ(DosFile("C:\\TUVAR.LAN"), "2.00\r\n");
  EXPECT_TRUE(Events("message").empty());
}

}  // namespace
}  // namespace nox::e2e
