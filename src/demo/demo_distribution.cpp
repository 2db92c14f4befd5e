#include "demo/demo_distribution.h"

#include <string>

#include "config/config_defaults.h"
#include "config/config_format.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "demo/suite_standins.h"

namespace nox {
namespace {

// Both platform bits are set so that the same records install on Windows 95 and on Windows NT.
constexpr std::uint16_t kDemoPlatforms = kFlagWindows95 | kFlagWindowsNt;
constexpr const char* kDemoInstallPath = "C:\\NOXWL";
constexpr const char* kTemplateClass = "WordProc.Template";

// Starts from NewConfigRecord for this size and ORs the platform bits into the flags it already
// has. It then sets the install path and returns the encoded bytes as a string. The size selects
// INSTALL.CFG (1810) or OPTIONS.CFG (1845).
std::string ConfigFile(std::size_t size) {
  ConfigRecord record = NewConfigRecord(size);
  record.SetFlags(static_cast<std::uint16_t>(record.Flags() | kDemoPlatforms));
  record.SetString(kOffInstallPath, kDemoInstallPath);
  const std::vector<std::uint8_t> stored = EncodeConfigFile(record, size);
  return std::string(stored.begin(), stored.end());
}

// The setup program copies every file but itself and DISK.ID.
bool IsCopied(const DemoFile& file) {
  const std::string name = file.name;
  return name != "SETUP.EXE" && name != "DISK.ID";
}

// Counts the table entries that setup copies; the 25 entries below give 23.
std::size_t FilesToCopy() {
  std::size_t count = 0;
  for (const DemoFile& f : DemoDistributionTable()) count += IsCopied(f) ? 1 : 0;
  return count;
}

// Three bytes: the diskette number as an ASCII digit, then the diskette count and the number of
// files to copy as raw byte values. DiskId(2, 3) gives '2', 3, 23. The third byte is the total
// over all diskettes, not this diskette's share. A number above 9 leaves the digit range ('0' + 10
// is ':').
std::string DiskId(int number, int count) {
  return std::string{static_cast<char>('0' + number), static_cast<char>(count), static_cast<char>(FilesToCopy())};
}

// Runs noxwall-setup on the machine and program named by environment variables, passing this
// script's own arguments on after "--".
std::string SetupScript() {
  return "#!/bin/sh\n"
         "exec \"$NOXWALL_BIN/noxwall-setup\" --machine \"$NOXWALL_MACHINE\" --exe \"$NOXWALL_PROGRAM\" -- \"$@\"\n";
}

std::string Contents(const DemoFile& file) {
  switch (file.content) {
    case DemoContent::InstallCfg: return ConfigFile(kInstallCfgSize);
    case DemoContent::OptionsCfg: return ConfigFile(kOptionsCfgSize);
    // On the single CD-ROM the medium is diskette 1 of 1.
    case DemoContent::DiskId: return DiskId(1, 1);
    case DemoContent::Standin:
      if (const StandinProgram* program = FindStandin(InstalledName(file.name))) return StandinScript(program->mode);
      break;
    case DemoContent::SetupProgram: return SetupScript();
    case DemoContent::Placeholder: break;
  }
  return std::string("NOXWALL demo distribution: ") + file.name + "\r\n";
}

// Any nonzero error becomes a MachineError that names the step and the error number.
void Check(Win32Error error, const std::string& what) {
  if (error) throw MachineError(what + " failed with error " + std::to_string(error));
}

// Creates the key under HKCR first, then sets its unnamed default value to text.
void SetDefault(Registry& reg, const std::string& key, const std::string& text) {
  Check(reg.CreateKey(RegRoot::ClassesRoot, key), "creating HKCR\\" + key);
  Check(reg.SetValue(RegRoot::ClassesRoot, key, "", RegValue::String(text)), "setting HKCR\\" + key);
}

}  // namespace

// Built once, on the first call, as a function-local static. The order matters because
// DemoDiskettes shares the copied files out in this order.
const std::vector<DemoFile>& DemoDistributionTable() {
  static const std::vector<DemoFile> files = {
      {"DISK.ID", DemoContent::DiskId},
      {"SETUP.EXE", DemoContent::SetupProgram},
      {"INSTALL.CFG", DemoContent::InstallCfg},
      {"OPTIONS.CFG", DemoContent::OptionsCfg},
      {"TUVARDOS.EX_", DemoContent::Standin},
      {"ZAZUZUD.EX_", DemoContent::Standin},
      {"QCKHELP.EX_", DemoContent::Standin},
      {"TUVAR.HEL", DemoContent::Placeholder},
      {"VADAZED.COM", DemoContent::Standin},
      {"SECTORS.EX_", DemoContent::Standin},
      {"TUVARDOS.ICO", DemoContent::Placeholder},
      {"TUVAR.HLP", DemoContent::Placeholder},
      {"TUVAR.EX_", DemoContent::Standin},
      {"VADAZED.VXD", DemoContent::Placeholder},
      {"ZAZUZUDW.EX_", DemoContent::Standin},
      {"ZAZUZUD.PIF", DemoContent::Standin},
      {"WMEMORY.RBT", DemoContent::Placeholder},
      {"SYSCA.PIF", DemoContent::Standin},
      {"AVLOAD32.EX_", DemoContent::Standin},
      {"UNINST.EX_", DemoContent::Standin},
      {"NTCHECK.EX_", DemoContent::Standin},
      {"DAVEVAR.EX_", DemoContent::Standin},
      {"NTSERVIC.EX_", DemoContent::Standin},
      {"AVFILTER.SYS", DemoContent::Placeholder},
      {"MACREMOV.DOT", DemoContent::Placeholder},
  };
  return files;
}

// The CD-ROM holds every table entry, DISK.ID and SETUP.EXE included.
std::vector<MediumFile> DemoDistribution() {
  std::vector<MediumFile> files;
  for (const DemoFile& f : DemoDistributionTable()) files.push_back({f.name, Contents(f)});
  return files;
}

std::vector<std::vector<MediumFile>> DemoDiskettes(int count) {
  // Pointers into the static table stay valid for the whole run.
  std::vector<const DemoFile*> copied;
  for (const DemoFile& f : DemoDistributionTable()) {
    if (IsCopied(f)) copied.push_back(&f);
  }
  // A count of zero gives no diskettes.
  std::vector<std::vector<MediumFile>> diskettes(static_cast<std::size_t>(count));
  for (int n = 1; n <= count; ++n) {
    std::vector<MediumFile>& diskette = diskettes[static_cast<std::size_t>(n - 1)];
    diskette.push_back({"DISK.ID", DiskId(n, count)});
    if (n == 1) diskette.push_back({"SETUP.EXE", SetupScript()});
    // Diskette n takes the slice from size*(n-1)/count to size*n/count, so the slices join without
    // gaps or overlap and differ in length by at most one. With 23 files on 3 diskettes the slices
    // are 0..7, 7..15 and 15..23.
    const std::size_t first = copied.size() * static_cast<std::size_t>(n - 1) / static_cast<std::size_t>(count);
    const std::size_t last = copied.size() * static_cast<std::size_t>(n) / static_cast<std::size_t>(count);
    for (std::size_t i = first; i < last; ++i) diskette.push_back({copied[i]->name, Contents(*copied[i])});
  }
  return diskettes;
}

// Only a final underscore is replaced: "TUVAR.EX_" becomes "TUVAR.EXE". An empty name, or a name
// ending in anything else, comes back unchanged.
std::string InstalledName(const std::string& name) {
  if (name.empty() || name.back() != '_') return name;
  return name.substr(0, name.size() - 1) + "E";
}

void AddDemoWordProcessor(Machine& machine) {
  FileSystem& files = machine.Files();
  // The directory is made only when it is absent, so a machine that already has it skips MakeDir.
  if (!files.DirectoryExists(kWordProcessorDir)) {
    Check(files.MakeDir(kWordProcessorDir), std::string("creating ") + kWordProcessorDir);
  }
  const std::string script = StandinScript("WORDPROC");
  Result<DosFile> file = files.Create(kWordProcessorFile);
  Check(file.error, std::string("creating ") + kWordProcessorFile);
  Win32Error error = file.value.Write(script.data(), script.size());
  // Close is called only after a successful write, so the error reported is the first step's
  // failure.
  if (!error) error = file.value.Close();
  Check(error, std::string("writing ") + kWordProcessorFile);

  Registry& reg = machine.Reg();
  SetDefault(reg, ".DOT", kTemplateClass);
  SetDefault(reg, kTemplateClass, "Word Processor Template");
  SetDefault(reg, std::string(kTemplateClass) + "\\shell\\open\\command", std::string(kWordProcessorFile) + " \"%1\"");
}

}  // namespace nox
