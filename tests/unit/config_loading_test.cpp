/*
 * Checks how the two configuration files, INSTALL.CFG and OPTIONS.CFG, are loaded from SetupDir.
 * ConfigFilesPresent reports which of the two exist. LoadStartupConfiguration reads both and warns
 * when a present pair does not load cleanly. LoadEffectiveOptions picks one record and derives
 * EffectiveOptions from it, and SaveConfigFiles writes both back. Each test writes encoded records
 * into the test computer and inspects the session's ConfigState and the boxes the scripted UI
 * recorded.
 */
#include "config/config_loading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/config_defaults.h"
#include "config/config_format.h"
#include "support/computer_session.h"

namespace nox {
namespace {

std::string Stored(const ConfigRecord& record, std::size_t size) {
  const std::vector<std::uint8_t> bytes = EncodeConfigFile(record, size);
  return std::string(bytes.begin(), bytes.end());
}

// Flipping a bit at offset 600 makes the file fail its checksum.
std::string Damaged(std::string stored) {
  stored[600] ^= 0x40;
  return stored;
}

// A distribution's pair of files: each built for one system, with its own
// installation directory, so that the test sees which one is in force.
ConfigRecord InstallRecord(std::string_view installPath = "C:\\FROMINST") {
  ConfigRecord r = NewConfigRecord(kInstallCfgSize);
  r.SetFlags(kFlagWindowsNt);
  r.SetString(kOffInstallPath, installPath);
  return r;
}

ConfigRecord OptionsRecord(std::string_view installPath = "C:\\FROMOPT") {
  ConfigRecord r = NewConfigRecord(kOptionsCfgSize);
  r.SetFlags(kFlagWindows95);
  r.SetString(kOffInstallPath, installPath);
  return r;
}

struct ConfigLoading : ::testing::Test {
  test::ComputerSession run;
  // config refers to the session's state, so it shows what each loading call left behind.
  ConfigState& config = run.session.Config;
  const std::string setupDir = run.computer.Path("DIST\\");

  ConfigLoading() {
    run.session.SetupDir = setupDir;
    run.session.ApplicationTitle = "Title";
    run.computer.Write(setupDir + "SETUP.EXE", "");
  }
  // A nullopt writes nothing, so that file stays absent.
  void Store(const char* name, const std::optional<std::string>& bytes) {
    if (bytes) run.computer.Write(setupDir + name, *bytes);
  }
  void StoreBoth(std::optional<std::string> install, std::optional<std::string> options) {
    Store("INSTALL.CFG", install);
    Store("OPTIONS.CFG", options);
  }
};

TEST_F(ConfigLoading, FilesPresentAnswers) {
  struct Case {
    bool install, options;
    int expected;
  };
  // The answer codes: 0 for both files, 1 for neither, 2 for OPTIONS.CFG only, 3 for INSTALL.CFG
  // only.
  const Case cases[] = {{true, true, 0}, {false, false, 1}, {false, true, 2}, {true, false, 3}};
  for (const Case& c : cases) {
    // A fresh session per case keeps files written by earlier cases out of the next one.
    test::ComputerSession fresh;
    fresh.session.SetupDir = fresh.computer.Path("");
    if (c.install) fresh.computer.Write(fresh.computer.Path("INSTALL.CFG"), "x");
    if (c.options) fresh.computer.Write(fresh.computer.Path("OPTIONS.CFG"), "x");
    EXPECT_EQ(ConfigFilesPresent(fresh.session), c.expected) << c.install << c.options;
  }
}

TEST_F(ConfigLoading, StartupMessageOnlyWhenBothArePresentAndOneFails) {
  const std::string install = Stored(InstallRecord(), kInstallCfgSize);
  const std::string options = Stored(OptionsRecord(), kOptionsCfgSize);
  struct Case {
    const char* what;
    std::optional<std::string> install, options;
    bool message;
  };
  const Case cases[] = {
      {"neither", std::nullopt, std::nullopt, false},
      {"only a damaged OPTIONS.CFG", std::nullopt, Damaged(options), false},
      {"only a damaged INSTALL.CFG", Damaged(install), std::nullopt, false},
      {"both sound", install, options, false},
      {"INSTALL.CFG damaged", Damaged(install), options, true},
      {"OPTIONS.CFG damaged", install, Damaged(options), true},
      {"both damaged", Damaged(install), Damaged(options), true},
  };
  for (const Case& c : cases) {
    test::ComputerSession fresh;
    fresh.session.SetupDir = fresh.computer.Path("");
    fresh.session.ApplicationTitle = "Title";
    if (c.install) fresh.computer.Write(fresh.computer.Path("INSTALL.CFG"), *c.install);
    if (c.options) fresh.computer.Write(fresh.computer.Path("OPTIONS.CFG"), *c.options);
    // An OK answer is queued only where a box is expected.
    if (c.message) fresh.ui.Answer({Button::Ok});
    LoadStartupConfiguration(fresh.session);
    // A box appears only when both files are present and at least one fails; a single damaged file
    // on its own stays silent.
    ASSERT_EQ(fresh.ui.shown.size(), c.message ? 1u : 0u) << c.what;
    if (c.message) {
      const test::ScriptedUi::Shown& box = fresh.ui.shown[0];
      EXPECT_EQ(box.kind, MessageKind::Plain);
      EXPECT_EQ(box.caption, "Title");
      EXPECT_EQ(box.text,
                "Configuration files are corrupted or inaccessible.\r\nDefault options restored.");
      EXPECT_EQ(box.buttons, std::vector<Button>{Button::Ok});
    }
  }
}

TEST_F(ConfigLoading, StartupKeepsDefaultsForTheFailedRecordOnly) {
  StoreBoth(Damaged(Stored(InstallRecord(), kInstallCfgSize)), Stored(OptionsRecord(), kOptionsCfgSize));
  run.ui.Answer({Button::Ok});
  LoadStartupConfiguration(run.session);
  EXPECT_FALSE(config.InstallCfgLoaded);
  EXPECT_TRUE(config.OptionsCfgLoaded);
  // The record that failed falls back to the default install path, while the one that loaded keeps
  // its own.
  EXPECT_EQ(config.InstallCfg.String(kOffInstallPath), "C:\\NOXWL");
  EXPECT_EQ(config.OptionsCfg.String(kOffInstallPath), "C:\\FROMOPT");
}

TEST_F(ConfigLoading, NoFilesGiveTheDefaults) {
  LoadStartupConfiguration(run.session);
  LoadEffectiveOptions(run.session, false);
  EXPECT_TRUE(run.ui.shown.empty());
  // With no files there is no message, and neither system flag is set. The default install path
  // gains a trailing backslash, and the empty report path becomes setupDir.
  EXPECT_EQ(config.EffectiveOptions.Flags & (kFlagWindows95 | kFlagWindowsNt), 0);
  EXPECT_EQ(config.EffectiveOptions.InstallPath, "C:\\NOXWL\\");
  EXPECT_EQ(config.OptionsCfg.String(kOffExtToCheck), "DOC;DOT;XL?");
  EXPECT_EQ(config.OptionsCfg.String(kOffReportPath), setupDir);
}

TEST_F(ConfigLoading, EffectiveOptionsComeFromTheChosenFile) {
  StoreBoth(Stored(InstallRecord(), kInstallCfgSize), Stored(OptionsRecord(), kOptionsCfgSize));
  // false selects OPTIONS.CFG and true selects INSTALL.CFG, as the flags and paths each record was
  // built with show.
  LoadEffectiveOptions(run.session, false);
  EXPECT_EQ(config.EffectiveOptions.Flags, kFlagWindows95);
  EXPECT_EQ(config.EffectiveOptions.InstallPath, "C:\\FROMOPT\\");
  LoadEffectiveOptions(run.session, true);
  EXPECT_EQ(config.EffectiveOptions.Flags, kFlagWindowsNt);
  EXPECT_EQ(config.EffectiveOptions.InstallPath, "C:\\FROMINST\\");
}

TEST_F(ConfigLoading, OnlyOneFilePresentIsStillUsedForTheEffectiveOptions) {
  StoreBoth(std::nullopt, Stored(OptionsRecord(), kOptionsCfgSize));
  LoadStartupConfiguration(run.session);
  LoadEffectiveOptions(run.session, false);
  EXPECT_TRUE(run.ui.shown.empty());
  EXPECT_TRUE(config.OptionsCfgLoaded);
  EXPECT_FALSE(config.InstallCfgLoaded);
  EXPECT_EQ(config.EffectiveOptions.Flags, kFlagWindows95);
}

TEST_F(ConfigLoading, InstallPathGetsOneTrailingBackslash) {
  struct Case {
    const char* stored;
    const char* effective;
  };
  // One backslash is added unless the path already ends in one; an empty path stays empty, and
  // "D:" becomes "D:\".
  const Case cases[] = {{"C:\\SUITE", "C:\\SUITE\\"}, {"C:\\SUITE\\", "C:\\SUITE\\"}, {"", ""}, {"D:", "D:\\"}};
  for (const Case& c : cases) {
    // Each case overwrites INSTALL.CFG. OPTIONS.CFG is never written in this test, so only
    // INSTALL.CFG is in force.
    StoreBoth(Stored(InstallRecord(c.stored), kInstallCfgSize), std::nullopt);
    LoadEffectiveOptions(run.session, true);
    EXPECT_EQ(config.EffectiveOptions.InstallPath, c.effective) << c.stored;
  }
}

TEST_F(ConfigLoading, SaveWritesBothFilesThatLoadBack) {
  SetDefaultOptions(config);
  config.InstallCfg.SetString(kOffScanDir, "C:\\DOCS");
  config.OptionsCfg.SetFlags(kFlagWindowsNt);
  ASSERT_TRUE(SaveConfigFiles(run.session));
  EXPECT_EQ(run.computer.Read(setupDir + "INSTALL.CFG").size(), kInstallCfgSize);
  EXPECT_EQ(run.computer.Read(setupDir + "OPTIONS.CFG").size(), kOptionsCfgSize);
  // Reading back what was saved must load both files and give back the changed fields.
  LoadConfigFiles(run.session);
  EXPECT_TRUE(config.InstallCfgLoaded && config.OptionsCfgLoaded);
  EXPECT_EQ(config.InstallCfg.String(kOffScanDir), "C:\\DOCS");
  EXPECT_EQ(config.OptionsCfg.Flags(), kFlagWindowsNt);
}

}  // namespace
}  // namespace nox
