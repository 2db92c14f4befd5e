// Faults of the configuration files' disk that only the emulated machine
// can inject.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_defaults.h"
#include "config/config_file.h"
#include "config/config_format.h"
#include "config/config_loading.h"
#include "support/computer_session.h"
#include "support/test_computer_emulated.h"

namespace nox {
namespace {

// An absolute name, because the injected faults are keyed by this exact file name.
constexpr const char* kName = "C:\\DIST\\INSTALL.CFG";

ConfigRecord Sample() {
  ConfigRecord r = NewConfigRecord(kInstallCfgSize);
  r.SetFlags(kFlagWindows95 | kFlagAdminToolkit);
  r.SetString(kOffReportPath, "C:\\REPORTS");
  r.SetString(kOffInstallPath, "D:\\SUITE");
  return r;
}

struct ConfigFileFaults : ::testing::Test {
  test::ComputerSession run;
  ConfigFileFaults() {
    // SetupDir is the directory of kName, so saving the configuration writes INSTALL.CFG at the
    // faulted name.
    run.session.SetupDir = "C:\\DIST\\";
    run.session.ApplicationTitle = "Title";
  }
  // Registers a fault for kName alone in the emulated machine's settings; other files stay
  // unaffected.
  void Inject(const char* fault) { test::Emulated(run.computer).Settings().Set("Faults", kName, fault); }
};

TEST_F(ConfigFileFaults, WriteReportsAFileThatCannotBeCreated) {
  Inject("create-fails 19");
  ASSERT_EQ(run.computer.Files().MakeDir("C:\\DIST"), kErrorSuccess);
  EXPECT_FALSE(WriteConfigFile(run.session, kName, Sample(), kInstallCfgSize));
  // A file that was never created sums to 0.
  EXPECT_EQ(ConfigChecksum(run.computer.Files(), kName), 0);  // no file to sum
}

TEST_F(ConfigFileFaults, ReadErrorLeavesTheRecordAlone) {
  const std::vector<std::uint8_t> bytes = EncodeConfigFile(Sample(), kInstallCfgSize);
  run.computer.Write(kName, std::string(bytes.begin(), bytes.end()));
  // The read fails at offset 1000, partway through the file.
  Inject("read-error-at 1000");
  ConfigRecord record = NewConfigRecord(kInstallCfgSize);
  record.SetString(kOffReportPath, "C:\\KEPT");
  const ConfigRecord before = record;
  EXPECT_FALSE(ReadConfigFile(run.session, kName, record, kInstallCfgSize));
  // A failed read must leave every byte of the caller's record as it was.
  EXPECT_EQ(record.bytes, before.bytes);
}

TEST_F(ConfigFileFaults, SaveTriesTheSecondFileWhenTheFirstFails) {
  run.computer.Write("C:\\DIST\\SETUP.EXE", "");
  // Only INSTALL.CFG fails to be created. The save reports failure, yet OPTIONS.CFG is still
  // written at full size.
  Inject("create-fails");
  SetDefaultOptions(run.session.Config);
  EXPECT_FALSE(SaveConfigFiles(run.session));
  EXPECT_FALSE(run.computer.Exists("C:\\DIST\\INSTALL.CFG"));
  EXPECT_EQ(run.computer.Read("C:\\DIST\\OPTIONS.CFG").size(), kOptionsCfgSize);
}

}  // namespace
}  // namespace nox
