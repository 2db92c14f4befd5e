/*
 * Writes a text report of an emulated machine: its system version, names and directories, then
 * each drive from dosdevices/ with its type, medium, capacity and settings. Files on removable and
 * CD-ROM media are listed with remarks on the setup files, followed by names that collide when
 * case is folded and the machine.ini lines not understood. A drive whose link leads outside the
 * machine directory is reported as unusable and not examined further. The case-collision walk
 * visits each root directory only once, even when several letters share it.
 */
#include "machine_report.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/config_fields.h"
#include "config/config_format.h"
#include "platform/ansi_string.h"
#include "platform/emulated/files/host_dir.h"
#include "platform/emulated/machine/machine_builder.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

// Any value without a name here is shown as "unknown".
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
  // Takes entries named like "c:", upper-cases the letter and sorts. A directory that cannot be
  // read gives an empty list, because the error goes to ec.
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

// Reads in 4 KB blocks until an error or a zero-byte read; a file that cannot be opened gives no
// bytes.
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
  // The first byte is read as an ASCII digit, the next two as plain numbers: the bytes '2', 3, 40
  // give "diskette 2 of 3, 40 files in the set".
  if (SameText(name, "DISK.ID")) {
    const std::vector<std::uint8_t> id = ReadWhole(files, path);
    if (id.size() < 3) return "too short for a diskette identification";
    return "diskette " + std::to_string(id[0] - '0') + " of " + std::to_string(id[1]) + ", " +
           std::to_string(id[2]) + " files in the set";
  }
  if (SameText(name, "INSTALL.CFG") || SameText(name, "OPTIONS.CFG")) {
    const std::vector<std::uint8_t> stored = ReadWhole(files, path);
    ConfigRecord record;
    // A file that does not decode is reported as failing its checksum.
    if (!DecodeConfigFile(stored, record, record.bytes.size())) return "checksum does NOT hold";
    return "checksum holds, Flags " + DescribeFlags(record.Flags()) + ", InstallPath \"" +
           record.String(kOffInstallPath) + "\"";
  }
  return "";
}

void ReportFiles(FileSystem& files, char letter, std::ostream& out) {
  const std::string root = std::string(1, letter) + ":\\";
  // Hidden, system and read-only files are included in the search so that they are listed too.
  Result<DirSearch> search = files.FindFirst(root + "*.*", kAttrHidden | kAttrSystem | kAttrReadOnly);
  if (!search.ok()) {
    out << "    (no files)\n";
    return;
  }
  do {
    const FindData& f = search.value.Current();
    std::string line = "    " + f.name;
    // The name is padded to 18 columns; longer names are kept whole.
    line.resize(std::max<std::size_t>(line.size(), 18), ' ');
    line += std::to_string(f.size) + " bytes";
    const std::string remark = Remark(files, root + f.name, f.name);
    if (!remark.empty()) line += "  " + remark;
    out << Utf8FromAnsi(line) << "\n";
  } while (search.value.Next() == kErrorSuccess);
}

// Where a drive link leads, when that lies inside the machine directory
// (whether or not a medium is there).
std::optional<fs::path> RootInside(const fs::path& machineDir, char letter) {
  std::error_code ec;
  const fs::path link = DriveLink(machineDir, letter);
  const fs::path target = fs::read_symlink(link, ec);
  if (ec) return std::nullopt;
  // A relative target is resolved against the link's own directory. weakly_canonical also accepts
  // a target that does not exist, so a drive without a medium still has a root.
  const fs::path root = fs::weakly_canonical(target.is_absolute() ? target : link.parent_path() / target, ec);
  if (ec) return std::nullopt;
  const fs::path inside = root.lexically_relative(fs::canonical(machineDir, ec));
  // An empty relative path, or one starting with "..", lies outside the machine: ../../drive_c
  // from dosdevices/ gives drive_c, which is inside.
  if (ec || inside.empty() || *inside.begin() == "..") return std::nullopt;
  return root;
}

void ReportDrive(EmulatedMachine& machine, char letter, std::ostream& out) {
  FileSystem& files = machine.Files();
  const std::string root = std::string(1, letter) + ":\\";
  std::error_code ec;
  const fs::path link = DriveLink(machine.Dir(), letter);
  const fs::path target = fs::read_symlink(link, ec);
  // Only a symbolic link is checked; a plain entry under dosdevices/ passes on to the normal
  // report.
  if (fs::is_symlink(link, ec) && !RootInside(machine.Dir(), letter)) {
    // As Wine's z: -> / does: the machine's drives never reach the host outside it.
    out << "  " << root << "  unusable: its link leads out of the machine, to " << target.string() << "\n";
    return;
  }
  const unsigned type = files.DriveType(root);
  const std::optional<char> shared = files.SharesFilesWith(letter);
  // A medium needs the link to lead to a directory, and a drive that shares files with another
  // counts as having none.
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
    // Free space is asked for only with a medium; if the query fails, it is left out.
    Result<std::uint64_t> free = files.FreeSpace(letter);
    if (free.ok()) out << ", free " << Bytes(free.value);
  }
  if (!settings.label.empty()) out << ", label " << Utf8FromAnsi(settings.label);
  if (settings.writeProtected) out << ", write-protected";
  out << "\n";
  // Files are listed only on removable and CD-ROM drives that have a medium.
  if (medium && (type == kDriveRemovable || type == kDriveCdRom)) ReportFiles(files, letter, out);
}

// The system by the version Wine is told to be; without one, Wine is the
// Windows NT of its own default, which its product name tells.
std::string SystemName(Registry& registry, const std::string& versionName) {
  // A known version gives its title and name; an unknown one is shown as it stands; with no
  // version, the product name in the native registry view is used, or "Windows NT" when it is
  // missing or empty.
  if (const std::optional<OsVersion> os = FindOsVersion(versionName)) {
    return std::string(os->title) + " (" + os->name + ")";
  }
  if (!versionName.empty()) return "unknown " + Utf8FromAnsi(versionName);
  ScopedRegView native(registry, RegView::Native);
  Result<RegValue> product =
      registry.GetValue(RegRoot::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion", "ProductName");
  const std::string name = product.ok() && !product.value.Text().empty() ? product.value.Text() : "Windows NT";
  return Utf8FromAnsi(name) + " (Wine's default: HKCU\\Software\\Wine has no Version)";
}

// Names in one host directory that differ only in case, below a drive's
// root, each group as DOS paths: DOS sees only one of them.
void FindTwoSpellings(const fs::path& dir, const std::string& dosDir, std::vector<std::string>& found) {
  std::map<std::string, std::vector<std::string>> byFold;
  std::vector<std::string> subdirs;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (IsHostDotFile(name)) continue;
    // Entries are grouped by their case-folded ANSI name; dot files are skipped. Symlinked
    // directories are not descended into, so the walk stays below the root.
    byFold[FoldCase(AnsiFromUtf8(name))].push_back(name);
    if (e.is_directory(ec) && !e.is_symlink(ec)) subdirs.push_back(name);
  }
  for (auto& [fold, names] : byFold) {
    if (names.size() < 2) continue;
    std::sort(names.begin(), names.end());
    std::string group;
    // Sorted byte-wise, so "A.TXT" comes before "a.txt": "C:\A.TXT and C:\a.txt".
    for (const std::string& name : names) group += (group.empty() ? "" : " and ") + dosDir + name;
    found.push_back(group);
  }
  std::sort(subdirs.begin(), subdirs.end());
  // Subdirectories are walked in sorted order, so the report lists groups in the same order on
  // every run.
  for (const std::string& sub : subdirs) FindTwoSpellings(dir / sub, dosDir + sub + "\\", found);
}

void ReportTwoSpellings(const fs::path& machineDir, const std::vector<char>& letters, std::ostream& out) {
  std::vector<std::string> found;
  std::set<fs::path> walked;
  for (char letter : letters) {
    const std::optional<fs::path> root = RootInside(machineDir, letter);
    std::error_code ec;
    // Skips a drive outside the machine or without a directory, and any root already walked
    // through another letter.
    if (!root || !fs::is_directory(*root, ec) || !walked.insert(*root).second) continue;
    FindTwoSpellings(*root, std::string(1, letter) + ":\\", found);
  }
  if (found.empty()) return;
  out << "Two spellings of one name (the program sees only one of each):\n";
  for (const std::string& group : found) out << "  " << group << "\n";
}

}  // namespace

void ReportMachine(EmulatedMachine& machine, std::ostream& out) {
  Result<RegValue> version = machine.Reg().GetValue(RegRoot::CurrentUser, "Software\\Wine", "Version");
  // Without a Version value the name is empty, and SystemName falls back to Wine's default.
  const std::string versionName = version.ok() ? version.value.Text() : "";
  Result<std::string> computer = machine.System().ComputerName();

  out << "Machine: " << machine.Dir().string() << "\n";
  out << "System: " << SystemName(machine.Reg(), versionName) << "\n";
  out << "Computer name: " << (computer.ok() ? Utf8FromAnsi(computer.value) : "(none)") << "\n";
  out << "Windows directory: " << Utf8FromAnsi(machine.System().WindowsDirectory()) << "\n";
  out << "Command interpreter: " << Utf8FromAnsi(machine.System().ComSpec()) << "\n";
  out << "Drives:\n";
  const std::vector<char> letters = DriveLetters(machine.Dir());
  for (char letter : letters) ReportDrive(machine, letter, out);
  ReportTwoSpellings(machine.Dir(), letters, out);
  // This section is printed only when machine.ini had lines that were not understood.
  const std::vector<std::string>& problems = machine.Settings().Problems();
  if (problems.empty()) return;
  out << "Not understood in machine.ini:\n";
  for (const std::string& problem : problems) out << "  " << problem << "\n";
}

}  // namespace nox
