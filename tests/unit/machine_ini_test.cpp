#include "platform/emulated/machine/machine_ini.h"

#include <gtest/gtest.h>

#include "support/test_machine.h"

namespace nox {
namespace {

TEST(MachineIni, DrivesSharesAndFaults) {
  test::TestMachine machine;
  machine.WriteIni(
      "[Drive A:]\n"
      "Capacity=1457664\n"
      "WriteProtected=1\n"
      "Label=RESCUE\n"
      "[Drive D:]\n"
      "Capacity=lots\n"
      "[Shares]\n"
      "\\\\SERVER\\SHARE=shares/suite\n"
      "\\\\HOST\\ABS=/srv/abs\n"
      "[Faults]\n"
      "A:\\TUVAR.EX_=read-error-at 512\n");
  MachineIni ini(machine.IniPath());
  DriveSettings a = ini.Drive('a');
  EXPECT_EQ(a.capacity, 1457664u);
  EXPECT_TRUE(a.writeProtected);
  EXPECT_EQ(a.label, "RESCUE");
  EXPECT_FALSE(ini.Drive('D').capacity);
  EXPECT_FALSE(ini.Drive('C').writeProtected);
  EXPECT_EQ(ini.Share("server", "share"), machine.Dir() / "shares/suite");
  EXPECT_EQ(ini.Share("HOST", "ABS"), std::filesystem::path("/srv/abs"));
  EXPECT_FALSE(ini.Share("SERVER", "OTHER"));
  EXPECT_EQ(ini.Fault("a:\\tuvar.ex_"), "read-error-at 512");
  EXPECT_FALSE(ini.Fault("A:\\OTHER"));
}

TEST(MachineIni, SeesEveryChangeOnDisk) {
  test::TestMachine machine;
  MachineIni ini(machine.IniPath());
  EXPECT_FALSE(ini.Drive('A').writeProtected);
  // Same size and written within the same instant: still seen.
  machine.WriteIni("[Drive A:]\nWriteProtected=1\n");
  EXPECT_TRUE(ini.Drive('A').writeProtected);
  machine.WriteIni("[Drive A:]\nWriteProtected=0\n");
  EXPECT_FALSE(ini.Drive('A').writeProtected);
  std::filesystem::remove(machine.IniPath());
  EXPECT_EQ(ini.Drive('A').label, "");
}

TEST(MachineIni, SetWritesTheFileKeepingOtherLines) {
  test::TestMachine machine;
  machine.WriteIni("; test machine\n[Drive A:]\nLabel=OLD\n");
  MachineIni ini(machine.IniPath());
  ini.Set("Drive A:", "WriteProtected", "1");
  ini.Set("Drive A:", "Label", "NEW");
  EXPECT_EQ(machine.Read("machine.ini"), "; test machine\n[Drive A:]\nLabel=NEW\nWriteProtected=1\n");
  EXPECT_TRUE(MachineIni(machine.IniPath()).Drive('A').writeProtected);
  EXPECT_FALSE(machine.Exists("machine.ini.new"));
}

}  // namespace
}  // namespace nox
