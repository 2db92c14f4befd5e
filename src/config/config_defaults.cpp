/*
 * Fills the two configuration records with built-in defaults. SetDefaultOptions writes the
 * installation record first, because the everyday record then copies several values from it: the
 * extension list, the first macro byte, the report path and limit, the install path, the password
 * and the timeout. NewConfigRecord fills a fresh state and returns the record that matches the
 * requested size. For the installation record it also writes the switches.
 */
#include "config/config_defaults.h"

#include <algorithm>
#include <array>

namespace nox {
namespace {

constexpr std::uint8_t kDefaultScanDrives = 0x01;  // local drives only
constexpr std::array<std::uint8_t, 4> kDefaultMacroSettings = {1, 1, 0, 0};
constexpr std::array<std::uint8_t, 4> kDefaultInstallSwitches = {1, 0, 0, 0};
constexpr std::uint16_t kDefaultReportLimitSize = 1000;  // KB
constexpr std::uint16_t kDefaultAlertTimeOut = 7;        // seconds

void SetInstallDefaults(ConfigRecord& r) {
  r.SetFlags(kFlagPasswordInForce);
  r.bytes[kOffScanDrives] = kDefaultScanDrives;
  r.SetString(kOffScanDir, "");
  r.SetString(kOffExtToCheck, kDefaultExtToCheck);
  std::copy(kDefaultMacroSettings.begin(), kDefaultMacroSettings.end(),
            r.bytes.begin() + kOffMacroSettings);
  r.SetString(kOffAlertMsg, kDefaultInstallAlertMsg);
  r.SetString(kOffReportPath, "");
  r.SetWord(kOffReportLimitSize, kDefaultReportLimitSize);
  r.SetString(kOffInstallPath, kDefaultInstallPath);
  r.SetString(kOffAdminPassword, kDefaultAdminPassword);
  r.SetWord(kOffAlertTimeOut, kDefaultAlertTimeOut);
}

// The everyday record has the same defaults; most are taken over from the
// installation record, and only the alert text is its own.
void SetOptionsDefaults(ConfigRecord& r, const ConfigRecord& install) {
  r.SetFlags(kFlagPasswordInForce);
  r.bytes[kOffScanDrives] = kDefaultScanDrives;
  r.SetString(kOffScanDir, "");
  r.SetString(kOffExtToCheck, install.String(kOffExtToCheck));
  // Only the first macro byte is copied from the installation record; the other three come from
  // the constant table starting at its second entry.
  r.bytes[kOffMacroSettings] = install.bytes[kOffMacroSettings];
  std::copy(kDefaultMacroSettings.begin() + 1, kDefaultMacroSettings.end(),
            r.bytes.begin() + kOffMacroSettings + 1);
  r.SetString(kOffAlertMsg, kDefaultOptionsAlertMsg);
  r.SetString(kOffReportPath, install.String(kOffReportPath));
  r.SetWord(kOffReportLimitSize, install.Word(kOffReportLimitSize));
  r.SetString(kOffInstallPath, install.String(kOffInstallPath));
  r.SetString(kOffAdminPassword, install.String(kOffAdminPassword));
  r.SetWord(kOffAlertTimeOut, install.Word(kOffAlertTimeOut));
  // The everyday record's tail word is cleared here; the installation record's switch bytes are
  // written only by NewConfigRecord.
  r.SetWord(kOffOptionsTailWord, 0);
}

}  // namespace

void SetDefaultOptions(ConfigState& config) {
  // The order matters: the everyday defaults read fields of the installation record, so filling
  // that record second would copy old values.
  SetInstallDefaults(config.InstallCfg);
  SetOptionsDefaults(config.OptionsCfg, config.InstallCfg);
}

ConfigRecord NewConfigRecord(std::size_t size) {
  ConfigState fresh;
  SetDefaultOptions(fresh);
  // Every size other than kOptionsCfgSize is treated as the installation file and gets the
  // switches.
  if (size == kOptionsCfgSize) return fresh.OptionsCfg;
  std::copy(kDefaultInstallSwitches.begin(), kDefaultInstallSwitches.end(),
            fresh.InstallCfg.bytes.begin() + kOffInstallSwitches);
  return fresh.InstallCfg;
}

}  // namespace nox
