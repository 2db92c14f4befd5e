/*
 * Builds the demo distribution's files in memory. DemoDistributionTable lists the 19 names in
 * pressing order, and Contents gives each one its bytes according to its kind. The two
 * configuration files are fresh records marked for both platforms, with C:\NOXWL as the install
 * path. DISK.ID says diskette 1 of 1 and gives the count of files to copy. Every other file is a
 * one-line text that names itself.
 */
#include "engine/demo_distribution.h"

#include <string>

#include "config/config_defaults.h"
#include "config/config_format.h"

namespace nox {
namespace {

constexpr std::uint16_t kDemoPlatforms = kFlagWindows95 | kFlagWindowsNt;
constexpr const char* kDemoInstallPath = "C:\\NOXWL";

// The record starts from NewConfigRecord's defaults for the given size. Only the platform flags
// are added and the install path is set, and then it is encoded into its stored byte form.
std::string ConfigFile(std::size_t size) {
  ConfigRecord record = NewConfigRecord(size);
  record.SetFlags(static_cast<std::uint16_t>(record.Flags() | kDemoPlatforms));
  record.SetString(kOffInstallPath, kDemoInstallPath);
  const std::vector<std::uint8_t> stored = EncodeConfigFile(record, size);
  return std::string(stored.begin(), stored.end());
}

// The files the setup program copies: all but itself and DISK.ID.
std::size_t FilesToCopy() {
  std::size_t count = 0;
  for (const DemoFile& f : DemoDistributionTable()) {
    const std::string name = f.name;
    // SETUP.EXE is not in the table, so of its 19 entries only DISK.ID is dropped and the count is
    // 18. That fits the single byte it is cast to below.
    if (name != "SETUP.EXE" && name != "DISK.ID") ++count;
  }
  return count;
}

std::string Contents(const DemoFile& file) {
  switch (file.content) {
    case DemoContent::InstallCfg: return ConfigFile(kInstallCfgSize);
    case DemoContent::OptionsCfg: return ConfigFile(kOptionsCfgSize);
    case DemoContent::DiskId:
      return std::string{'1', '\x01', static_cast<char>(FilesToCopy())};
    case DemoContent::Placeholder: break;
  }
  return std::string("NOXWALL demo distribution: ") + file.name + "\r\n";
}

}  // namespace

const std::vector<DemoFile>& DemoDistributionTable() {
  static const std::vector<DemoFile> files = {
      {"DISK.ID", DemoContent::DiskId},
      {"INSTALL.CFG", DemoContent::InstallCfg},
      {"OPTIONS.CFG", DemoContent::OptionsCfg},
      {"TUVARDOS.EXE", DemoContent::Placeholder},
      {"ZAZUZUD.EXE", DemoContent::Placeholder},
      {"QCKHELP.EXE", DemoContent::Placeholder},
      {"TUVAR.HEL", DemoContent::Placeholder},
      {"VADAZED.COM", DemoContent::Placeholder},
      {"SECTORS.EXE", DemoContent::Placeholder},
      {"TUVARDOS.ICO", DemoContent::Placeholder},
      {"TUVAR.HLP", DemoContent::Placeholder},
      {"TUVAR.EXE", DemoContent::Placeholder},
      {"VADAZED.VXD", DemoContent::Placeholder},
      {"ZAZUZUDW.EXE", DemoContent::Placeholder},
      {"ZAZUZUD.PIF", DemoContent::Placeholder},
      {"WMEMORY.RBT", DemoContent::Placeholder},
      {"SYSCA.PIF", DemoContent::Placeholder},
      {"AVLOAD32.EXE", DemoContent::Placeholder},
      {"UNINST.EXE", DemoContent::Placeholder},
  };
  return files;
}

std::vector<MediumFile> DemoDistribution() {
  std::vector<MediumFile> files;
  for (const DemoFile& f : DemoDistributionTable()) files.push_back({f.name, Contents(f)});
  return files;
}

}  // namespace nox
