/*
 * Checks reading and writing configuration files through the computer's file services.
 * WriteConfigFile stores the encoded record, ReadConfigFile decodes and accepts it, and
 * ConfigChecksum sums a file on disk. Accepting a file also adjusts the record: an empty report
 * path becomes SetupDir, and the admin password is held in upper case.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_defaults.h"
#include "config/config_format.h"
#include "support/computer_session.h"

namespace nox {
namespace {

// The encoded file as a string, ready for writing into the test computer or comparing with what is
// there.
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
  test::ComputerSession run;
  // The path lies inside the test computer. setupDir is declared after run, so run is constructed
  // before Path is called.
  const std::string setupDir = run.computer.Path("DIST\\");
  const std::string cfgFile = setupDir + "INSTALL.CFG";
  ConfigFile() { run.session.SetupDir = setupDir; }
  void Store(const std::string& bytes) { run.computer.Write(cfgFile, bytes); }
};

TEST_F(ConfigFile, WriteThenReadThroughTheFileServices) {
  const ConfigRecord written = Sample();
  ASSERT_EQ(run.computer.Files().MakeDir(run.computer.Path("DIST")), kErrorSuccess);
  ASSERT_TRUE(WriteConfigFile(run.session, cfgFile, written, kInstallCfgSize));
  EXPECT_EQ(run.computer.Read(cfgFile), Stored(written, kInstallCfgSize));
  EXPECT_EQ(ConfigChecksum(run.computer.Files(), cfgFile),
            ConfigChecksumOfBytes(EncodeConfigFile(written, kInstallCfgSize)));

  ConfigRecord read;
  ASSERT_TRUE(ReadConfigFile(run.session, cfgFile, read, kInstallCfgSize));
  // Bytes 0 and 1 are skipped because they are the stored checksum, not record data.
  EXPECT_TRUE(std::equal(read.bytes.begin() + 2, read.bytes.begin() + kInstallCfgSize,
                         written.bytes.begin() + 2));
}

TEST_F(ConfigFile, EmptyReportPathBecomesTheSetupDirectoryInEveryCase) {
  ConfigRecord emptyReport = Sample();
  emptyReport.SetString(kOffReportPath, "");
  std::string damaged = Stored(emptyReport, kInstallCfgSize);
  // Flipping one bit inside the checksummed range makes the file fail its check.
  damaged[700] ^= 1;
  struct Case {
    const char* what;
    std::optional<std::string> file;
    bool accepted;
    const char* reportPathBefore;
    std::string reportPathAfter;
  };
  // After every read, an empty report path is replaced by setupDir, whether it came empty from an
  // accepted file or stayed empty because the file was missing or rejected. A rejected file keeps
  // a report path that was already set.
  const Case cases[] = {
      {"accepted, empty in the file", Stored(emptyReport, kInstallCfgSize), true, "C:\\OLD", setupDir},
      {"accepted, set in the file", Stored(Sample(), kInstallCfgSize), true, "", "C:\\REPORTS"},
      {"missing", std::nullopt, false, "", setupDir},
      {"checksum fails", damaged, false, "", setupDir},
      {"not accepted keeps a set one", damaged, false, "C:\\OLD", "C:\\OLD"},
  };
  for (const Case& c : cases) {
    if (c.file) Store(*c.file);
    else run.computer.Remove(cfgFile);
    ConfigRecord record = NewConfigRecord(kInstallCfgSize);
    record.SetString(kOffReportPath, c.reportPathBefore);
    EXPECT_EQ(ReadConfigFile(run.session, cfgFile, record, kInstallCfgSize), c.accepted) << c.what;
    EXPECT_EQ(record.String(kOffReportPath), c.reportPathAfter) << c.what;
  }
}

TEST_F(ConfigFile, AcceptedFileHoldsThePasswordInUpperCase) {
  ConfigRecord lower = Sample();
  lower.SetString(kOffAdminPassword, "guard");
  Store(Stored(lower, kInstallCfgSize));
  // A default-constructed record suffices, because an accepted file fills it.
  ConfigRecord record;
  ASSERT_TRUE(ReadConfigFile(run.session, cfgFile, record, kInstallCfgSize));
  EXPECT_EQ(record.String(kOffAdminPassword), "GUARD");
}

}  // namespace
}  // namespace nox
