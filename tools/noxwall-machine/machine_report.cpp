#include "machine_report.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "config/config_fields.h"
#include "config/config_format.h"
#include "platform/ansi_string.h"
#include "platform/emulated/machine/machine_builder.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

const char* DriveTypeName(unsigned type) {
  switch (type) {
    case kDriveRemovable: return "removable";
    case kDriveFixed: return "fixed disk";
    case kDriveRemote: return "network";
    case kDriveCdRom: return "CD-ROM";
    case kDriveRamDisk: return "RAM disk";
    case kDriveNoRootDir: return "no such root";
    default: return "unknown";
  }
}

// The drive letters the machine's dosdevices/ holds, in order.
std::vector<char> DriveLetters(const fs::path& dir) {
  std::vector<char> letters;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir / "dosdevices", ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() == 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
      letters.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    }
  }
  std::sort(letters.begin(), letters.end());
  return letters;
}

std::string Bytes(std::uint64_t n) { return std::to_string(n) + " bytes"; }

std::vector<std::uint8_t> ReadWhole(FileSystem& files, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  Result<DosFile> file = files.Open(path, OpenMode::Read);
  if (!file.ok()) return bytes;
  std::uint8_t block[4096];
  for (;;) {
    Result<std::size_t> got = file.value.Read(block, sizeof block);
    if (!got.ok() || got.value == 0) break;
    bytes.insert(bytes.end(), block, block + got.value);
  }
  return bytes;
}

// A word on the files whose contents the setup program reads.
std::string Remark(FileSystem& files, const std::string& path, const std::string& name) {
  if (SameText(name, "DISK.ID")) {
    const std::vector<std::uint8_t> id = ReadWhole(files, path);
    if (id.size() < 3) return "too short for a diskette identification";
    return "diskette " + std::to_string(id[0] - '0') + " of " + std::to_string(id[1]) + ", " +
           std::to_string(id[2]) + " files in the set";
  }
  if (SameText(name, "INSTALL.CFG") || SameText(name, "OPTIONS.CFG")) {
    const std::vector<std::uint8_t> stored = ReadWhole(files, path);
    ConfigRecord record;
    if (!DecodeConfigFile(stored, record, record.bytes.size())) return "checksum does NOT hold";
    return "checksum holds, Flags " + DescribeFlags(record.Flags()) + ", InstallPath \"" +
           record.String(kOffInstallPath) + "\"";
  }
  return "";
}

void ReportFiles(FileSystem& files, char letter, std::ostream& out) {
  const std::string root = std::string(1, letter) + ":\\";
  Result<DirSearch> search = files.FindFirst(root + "*.*", kAttrHidden | kAttrSystem | kAttrReadOnly);
  if (!search.ok()) {
    out << "    (no files)\n";
    return;
  }
  do {
    const FindData& f = search.value.Current();
    std::string line = "    " + f.name;
    line.resize(std::max<std::size_t>(line.size(), 18), ' ');
    line += std::to_string(f.size) + " bytes";
    const std::string remark = Remark(files, root + f.name, f.name);
    if (!remark.empty()) line += "  " + remark;
    out << Utf8FromAnsi(line) << "\n";
  } while (search.value.Next() == kErrorSuccess);
}

void ReportDrive(EmulatedMachine& machine, char letter, std::ostream& out) {
  FileSystem& files = machine.Files();
  const std::string root = std::string(1, letter) + ":\\";
  const unsigned type = files.DriveType(root);
  std::error_code ec;
  const fs::path link = DriveLink(machine.Dir(), letter);
  const fs::path target = fs::read_symlink(link, ec);
  const std::optional<char> shared = files.SharesFilesWith(letter);
  const bool medium = fs::is_directory(link, ec) && !shared;

  out << "  " << root << "  " << DriveTypeName(type) << ", ";
  if (shared) {
    out << "medium " << target.string() << " REFUSED: it shares files with drive " << *shared
        << ": (the drive counts as without a medium)";
  } else {
    out << (medium ? "medium " + target.string() : "no medium");
  }
  const DriveSettings settings = machine.Settings().Drive(letter);
  if (settings.capacity) out << ", capacity " << Bytes(*settings.capacity);
  if (medium) {
    Result<std::uint64_t> free = files.FreeSpace(letter);
    if (free.ok()) out << ", free " << Bytes(free.value);
  }
  if (!settings.label.empty()) out << ", label " << Utf8FromAnsi(settings.label);
  if (settings.writeProtected) out << ", write-protected";
  out << "\n";
  if (medium && (type == kDriveRemovable || type == kDriveCdRom)) ReportFiles(files, letter, out);
}

}  // namespace

void ReportMachine(EmulatedMachine& machine, std::ostream& out) {
  Result<RegValue> version = machine.Reg().GetValue(RegRoot::CurrentUser, "Software\\Wine", "Version");
  const std::string versionName = version.ok() ? version.value.Text() : "";
  const std::optional<OsVersion> os = FindOsVersion(versionName);
  Result<std::string> computer = machine.System().ComputerName();

  out << "Machine: " << machine.Dir().string() << "\n";
  out << "System: " << (os ? std::string(os->title) + " (" + os->name + ")" : "unknown " + versionName)
      << "\n";
  out << "Computer name: " << (computer.ok() ? Utf8FromAnsi(computer.value) : "(none)") << "\n";
  out << "Windows directory: " << Utf8FromAnsi(machine.System().WindowsDirectory()) << "\n";
  out << "Command interpreter: " << Utf8FromAnsi(machine.System().ComSpec()) << "\n";
  out << "Drives:\n";
  for (char letter : DriveLetters(machine.Dir())) ReportDrive(machine, letter, out);
  const std::vector<std::string>& problems = machine.Settings().Problems();
  if (problems.empty()) return;
  out << "Not understood in machine.ini:\n";
  for (const std::string& problem : problems) out << "  " << problem << "\n";
}

}  // namespace nox
