#include "config/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_defaults.h"
#include "config/config_format.h"
#include "support/machine_session.h"

namespace nox {
namespace {

constexpr const char* kName = "C:\\DIST\\INSTALL.CFG";

std::string Stored(const ConfigRecord& record, std::size_t size) {
  const std::vector<std::uint8_t> bytes = EncodeConfigFile(record, size);
  return std::string(bytes.begin(), bytes.end());
}

ConfigRecord Sample() {
  ConfigRecord r = NewConfigRecord(kInstallCfgSize);
  r.SetFlags(kFlagWindows95 | kFlagAdminToolkit);
  r.SetString(kOffReportPath, "C:\\REPORTS");
  r.SetString(kOffInstallPath, "D:\\SUITE");
  return r;
}

struct ConfigFile : ::testing::Test {
  test::MachineSession run;
  ConfigFile() { run.session.SetupDir = "C:\\DIST\\"; }
  void Store(const std::string& bytes) { run.dir.Write("drive_c/DIST/INSTALL.CFG", bytes); }
};

TEST_F(ConfigFile, WriteThenReadThroughTheFileServices) {
  const ConfigRecord written = Sample();
  ASSERT_EQ(run.machine.Files().MakeDir("C:\\DIST"), kErrorSuccess);
  ASSERT_TRUE(WriteConfigFile(run.session, kName, written, kInstallCfgSize));
  EXPECT_EQ(run.dir.Read("drive_c/DIST/INSTALL.CFG"), Stored(written, kInstallCfgSize));
  EXPECT_EQ(ConfigChecksum(run.machine.Files(), kName),
            ConfigChecksumOfBytes(EncodeConfigFile(written, kInstallCfgSize)));

  ConfigRecord read;
  ASSERT_TRUE(ReadConfigFile(run.session, kName, read, kInstallCfgSize));
  EXPECT_TRUE(std::equal(read.bytes.begin() + 2, read.bytes.begin() + kInstallCfgSize,
                         written.bytes.begin() + 2));
}

TEST_F(ConfigFile, WriteReportsAFileThatCannotBeCreated) {
  run.dir.WriteIni("[Faults]\nC:\\DIST\\INSTALL.CFG=create-fails 19\n");
  ASSERT_EQ(run.machine.Files().MakeDir("C:\\DIST"), kErrorSuccess);
  EXPECT_FALSE(WriteConfigFile(run.session, kName, Sample(), kInstallCfgSize));
  EXPECT_EQ(ConfigChecksum(run.machine.Files(), kName), 0);  // no file to sum
}

TEST_F(ConfigFile, ReadErrorLeavesTheRecordAlone) {
  Store(Stored(Sample(), kInstallCfgSize));
  run.dir.WriteIni("[Faults]\nC:\\DIST\\INSTALL.CFG=read-error-at 1000\n");
  ConfigRecord record = NewConfigRecord(kInstallCfgSize);
  record.SetString(kOffReportPath, "C:\\KEPT");
  const ConfigRecord before = record;
  EXPECT_FALSE(ReadConfigFile(run.session, kName, record, kInstallCfgSize));
  EXPECT_EQ(record.bytes, before.bytes);
}

TEST_F(ConfigFile, EmptyReportPathBecomesTheSetupDirectoryInEveryCase) {
  ConfigRecord emptyReport = Sample();
  emptyReport.SetString(kOffReportPath, "");
  std::string damaged = Stored(emptyReport, kInstallCfgSize);
  damaged[700] ^= 1;
  struct Case {
    const char* what;
    std::optional<std::string> file;
    bool accepted;
    const char* reportPathBefore;
    const char* reportPathAfter;
  };
  const Case cases[] = {
      {"accepted, empty in the file", Stored(emptyReport, kInstallCfgSize), true, "C:\\OLD", "C:\\DIST\\"},
      {"accepted, set in the file", Stored(Sample(), kInstallCfgSize), true, "", "C:\\REPORTS"},
      {"missing", std::nullopt, false, "", "C:\\DIST\\"},
      {"checksum fails", damaged, false, "", "C:\\DIST\\"},
      {"not accepted keeps a set one", damaged, false, "C:\\OLD", "C:\\OLD"},
  };
  for (const Case& c : cases) {
    if (c.file) Store(*c.file);
    else std::filesystem::remove(run.dir.Dir() / "drive_c/DIST/INSTALL.CFG");
    ConfigRecord record = NewConfigRecord(kInstallCfgSize);
    record.SetString(kOffReportPath, c.reportPathBefore);
    EXPECT_EQ(ReadConfigFile(run.session, kName, record, kInstallCfgSize), c.accepted) << c.what;
    EXPECT_EQ(record.String(kOffReportPath), c.reportPathAfter) << c.what;
  }
}

TEST_F(ConfigFile, AcceptedFileHoldsThePasswordInUpperCase) {
  ConfigRecord lower = Sample();
  lower.SetString(kOffAdminPassword, "guard");
  Store(Stored(lower, kInstallCfgSize));
  ConfigRecord record;
  ASSERT_TRUE(ReadConfigFile(run.session, kName, record, kInstallCfgSize));
  EXPECT_EQ(record.String(kOffAdminPassword), "GUARD");
}

}  // namespace
}  // namespace nox
