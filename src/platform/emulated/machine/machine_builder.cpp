#include "platform/emulated/machine/machine_builder.h"

#include <cctype>
#include <fstream>
#include <system_error>

#include "platform/ansi_string.h"
#include "platform/emulated/files/durable_file.h"
#include "platform/emulated/files/ini_document.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/files/volume_files.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kDisketteCapacity = 1457664;  // a formatted 1.44 MB diskette
constexpr const char* kCdromLabel = "NOXWALL";
constexpr const char* kDrivesKey = "Software\\Wine\\Drives";

constexpr std::uint32_t kAttrBootFile = kAttrHidden | kAttrSystem | kAttrReadOnly;

struct SystemFile {
  const char* path;
  const char* text;  // nullptr: a program, written as a stand-in
  std::uint32_t attributes = kAttrNormal;
};

// Program Manager: a script that starts the machine's Program Manager peer
// from the directory of the built programs.
constexpr const char* kProgmanStandIn =
    "#!/bin/sh\nexec \"$NOXWALL_BIN/noxwall-progman\" --machine \"$NOXWALL_MACHINE\"\n";

// What the system of one family puts on drive C:. The Windows directory and
// the command interpreter are named as Wine names them, for every version,
// so that Wine finds the machine as it left it and the other way round.
struct SystemLayout {
  std::vector<const char*> directories;
  std::vector<SystemFile> files;
};

constexpr const char* kWindowsDir = "C:\\windows";
// REG_EXPAND_SZ, as Wine writes it.
constexpr const char* kWineComSpec = "%SystemRoot%\\system32\\cmd.exe";

const SystemLayout& WindowsLayout() {
  static const SystemLayout layout{
      {"C:\\windows", "C:\\windows\\system", "C:\\windows\\system32", "C:\\windows\\command",
       "C:\\windows\\temp", "C:\\Program Files"},
      {{"C:\\AUTOEXEC.BAT",
        "@ECHO OFF\r\nPROMPT $p$g\r\nPATH C:\\windows;C:\\windows\\command\r\n"
        "SET TEMP=C:\\windows\\temp\r\n"},
       {"C:\\CONFIG.SYS", "DEVICE=C:\\windows\\HIMEM.SYS\r\nFILES=40\r\nBUFFERS=30\r\n"},
       {"C:\\MSDOS.SYS",
        "[Paths]\r\nWinDir=C:\\windows\r\nWinBootDir=C:\\windows\r\nHostWinBootDrv=C\r\n\r\n"
        "[Options]\r\nBootGUI=1\r\n",
        kAttrBootFile},
       {"C:\\windows\\IOS.INI", "[SafeList]\r\nMOUSE.COM\r\nSMARTDRV.EXE\r\n"},
       {"C:\\windows\\PROGMAN.EXE", kProgmanStandIn},
       {"C:\\windows\\system32\\cmd.exe", nullptr},
       {"C:\\COMMAND.COM", nullptr},
       {"C:\\IO.SYS", nullptr, kAttrBootFile}}};
  return layout;
}

const SystemLayout& NtLayout() {
  static const SystemLayout layout{
      {"C:\\windows", "C:\\windows\\system", "C:\\windows\\system32", "C:\\windows\\system32\\drivers",
       "C:\\TEMP", "C:\\Program Files"},
      {{"C:\\AUTOEXEC.BAT", "REM Read by Windows NT for the DOS environment only\r\nSET TEMP=C:\\TEMP\r\n"},
       {"C:\\CONFIG.SYS", "FILES=40\r\n"},
       {"C:\\windows\\PROGMAN.EXE", kProgmanStandIn},
       {"C:\\windows\\system32\\cmd.exe", nullptr}}};
  return layout;
}

const SystemLayout& LayoutOf(OsFamily family) {
  return family == OsFamily::WindowsNt ? NtLayout() : WindowsLayout();
}

// Small stand-ins for the system's programs: only their names and sizes are
// ever looked at.
std::string ProgramStandIn(std::string_view path) {
  std::string text = "MZ stand-in for ";
  text += path;
  text += " on a NOXWALL test machine\r\n";
  text.resize(2048, '\0');
  return text;
}

[[noreturn]] void Fail(const std::string& what, Win32Error error) {
  throw MachineError(what + " failed with error " + std::to_string(error));
}

void MakeDir(FileSystem& files, const char* path) {
  if (Win32Error e = files.MakeDir(path)) Fail(std::string("creating ") + path, e);
}

void WriteFile(FileSystem& files, std::string_view path, std::string_view bytes,
               std::uint32_t attributes) {
  Result<DosFile> file = files.Create(path);
  if (!file.ok()) Fail("creating " + std::string(path), file.error);
  Win32Error e = file.value.Write(bytes.data(), bytes.size());
  if (!e) e = file.value.Close();
  if (!e && attributes != kAttrNormal) e = files.SetAttributes(path, attributes);
  if (e) Fail("writing " + std::string(path), e);
}

void SetValue(Registry& reg, RegRoot root, const std::string& key, const std::string& name,
              const RegValue& value) {
  Win32Error e = reg.CreateKey(root, key);
  if (!e) e = reg.SetValue(root, key, name, value);
  if (e) Fail("setting " + key + "\\" + name, e);
}

RegValue ExpandString(std::string_view text) {
  RegValue value = RegValue::String(text);
  value.type = kRegExpandSz;
  return value;
}

// The registry values that say what the machine is.
void WriteIdentity(Registry& reg, const OsVersion& os, const MachineOptions& options) {
  SetValue(reg, RegRoot::CurrentUser, "Software\\Wine", "Version", RegValue::String(os.name));
  SetValue(reg, RegRoot::LocalMachine,
           "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName", "ComputerName",
           RegValue::String(options.computerName));
  // Wine keeps the Windows directory under the NT key for every version.
  SetValue(reg, RegRoot::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion",
           "SystemRoot", RegValue::String(kWindowsDir));
  const std::string environment =
      "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
  SetValue(reg, RegRoot::LocalMachine, environment, "ComSpec", ExpandString(kWineComSpec));
}

void LinkDrive(const fs::path& dir, char drive, const fs::path& target) {
  std::error_code ec;
  fs::create_directory_symlink(target, DriveLink(dir, drive), ec);
  if (ec) throw MachineError("cannot link drive " + std::string(1, drive) + ": " + ec.message());
}

void MakeHostDir(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) throw MachineError("cannot create " + path.string() + ": " + ec.message());
}

void WriteHostFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw MachineError("cannot write " + path.string());
}

void WriteMediumFiles(const fs::path& root, const std::vector<MediumFile>& files) {
  for (const MediumFile& f : files) WriteHostFile(root / Utf8FromAnsi(f.name), f.bytes);
}

// The settings of a CD-ROM drive that holds a pressed disc: full to the
// last byte and never writable; Wine sees its label as well.
void DescribeCdrom(IniDocument& settings, char letter, const std::vector<MediumFile>& files,
                   const fs::path& root) {
  std::uint64_t used = 0;
  for (const MediumFile& f : files) used += f.bytes.size();
  const std::string section = std::string("Drive ") + static_cast<char>(std::toupper(letter)) + ":";
  settings.Set(section, "Capacity", std::to_string(used));
  settings.Set(section, "WriteProtected", "1");
  settings.Set(section, "Label", kCdromLabel);
  WriteWineVolumeFiles(root, kCdromLabel);
}

// machine.ini, written in one piece.
void WriteSettings(const fs::path& dir, const IniDocument& settings) {
  const std::string text = settings.Text();
  FileStamp written;
  if (Win32Error e = WriteFileDurably(dir / "machine.ini", {std::string_view(text)}, written)) {
    Fail("writing " + (dir / "machine.ini").string(), e);
  }
}

// A drive of a fresh machine: its letter, its type as the registry names
// it, and the folder beside dosdevices/ that holds its medium.
struct DriveEntry {
  char letter;
  const char* type;
  const char* hostDir;
};

// Whether a host path is a directory or lies below it.
bool AtOrBelow(const fs::path& path, const fs::path& dir) {
  const fs::path inside = path.lexically_relative(dir);
  return !inside.empty() && *inside.begin() != "..";
}

// A medium must not share files with another drive: whatever is done to
// the diskette would be done to that drive's files too (a rescue diskette
// made on C:'s own folder empties C:\). Nor may it hold the drive links.
void RefuseSharedFiles(const fs::path& dir, char drive, const fs::path& medium, const fs::path& asGiven) {
  std::error_code ec;
  const fs::path devices = fs::canonical(dir / "dosdevices", ec);
  if (!ec && AtOrBelow(medium, devices)) {
    throw MachineError(asGiven.string() + " holds the machine's drive links and cannot be a medium");
  }
  const fs::path own = DriveLink(dir, drive).filename();
  for (const fs::directory_entry& link : fs::directory_iterator(devices, ec)) {
    const std::string name = link.path().filename().string();
    if (name.size() != 2 || name[1] != ':' || SameText(name, own.string())) continue;
    std::error_code missing;
    const fs::path root = fs::canonical(link.path(), missing);
    if (missing) continue;  // a drive without a medium shares nothing
    // Nor does one that leads out of the machine (Wine's z: -> /): it is never used.
    if (!AtOrBelow(root, devices.parent_path())) continue;
    const std::string other = UpperAscii(name);
    std::string how;
    if (medium == root) {
      how = " is already the medium of drive " + other;
    } else if (AtOrBelow(medium, root)) {
      how = " lies inside the medium of drive " + other + " (" + root.string() + ")";
    } else if (AtOrBelow(root, medium)) {
      how = " holds the medium of drive " + other + " (" + root.string() + ")";
    } else {
      continue;
    }
    throw MachineError(asGiven.string() + how + "; a medium must not share files with another drive");
  }
}

}  // namespace

const std::vector<OsVersion>& KnownOsVersions() {
  static const std::vector<OsVersion> versions = {
      {"win20", OsFamily::Windows16, "Windows 2.0"},
      {"win30", OsFamily::Windows16, "Windows 3.0"},
      {"win31", OsFamily::Windows16, "Windows 3.1"},
      {"win95", OsFamily::Windows95, "Windows 95"},
      {"win98", OsFamily::Windows95, "Windows 98"},
      {"winme", OsFamily::Windows95, "Windows ME"},
      {"nt351", OsFamily::WindowsNt, "Windows NT 3.51"},
      {"nt40", OsFamily::WindowsNt, "Windows NT 4.0"},
      {"win2k", OsFamily::WindowsNt, "Windows 2000"},
      {"winxp", OsFamily::WindowsNt, "Windows XP"},
      {"win2003", OsFamily::WindowsNt, "Windows Server 2003"},
      {"vista", OsFamily::WindowsNt, "Windows Vista"},
      {"win2008", OsFamily::WindowsNt, "Windows Server 2008"},
      {"win7", OsFamily::WindowsNt, "Windows 7"},
      {"win8", OsFamily::WindowsNt, "Windows 8"},
      {"win81", OsFamily::WindowsNt, "Windows 8.1"},
      {"win10", OsFamily::WindowsNt, "Windows 10"},
  };
  return versions;
}

std::optional<OsVersion> FindOsVersion(std::string_view name) {
  for (const OsVersion& v : KnownOsVersions()) {
    if (SameText(v.name, name)) return v;
  }
  return std::nullopt;
}

fs::path DriveLink(const fs::path& dir, char drive) {
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(drive)));
  return dir / "dosdevices" / std::string{letter, ':'};
}

void CreateMachine(const fs::path& dir, const MachineOptions& options) {
  const std::optional<OsVersion> os = FindOsVersion(options.os);
  if (!os) throw MachineError("unknown Windows version: " + options.os);
  if (options.computerName.empty() || options.computerName.size() > 15) {
    throw MachineError("a computer name has 1 to 15 characters: " + options.computerName);
  }
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_empty(dir, ec)) {
    throw MachineError(dir.string() + " already exists and is not empty");
  }

  std::vector<DriveEntry> drives = {{'a', "floppy", "floppy_a"}, {'c', "hd", "drive_c"}};
  if (options.cdrom) drives.push_back({'d', "cdrom", "drive_d"});
  MakeHostDir(dir / "dosdevices");
  for (const DriveEntry& d : drives) {
    MakeHostDir(dir / d.hostDir);
    LinkDrive(dir, d.letter, fs::path("..") / d.hostDir);
  }
  if (options.cdrom) WriteMediumFiles(dir / "drive_d", *options.cdrom);

  IniDocument settings = IniDocument::Parse("");
  settings.Set("Drive A:", "Capacity", std::to_string(kDisketteCapacity));
  if (options.cdrom) DescribeCdrom(settings, 'd', *options.cdrom, dir / "drive_d");
  WriteSettings(dir, settings);

  EmulatedMachine machine(dir);
  ScopedRegView native(machine.Reg(), RegView::Native);
  machine.Settings().Set("Drive A:", "Capacity", std::to_string(kDisketteCapacity));
  if (options.cdrom) {
    // A pressed disc: full to the last byte and never writable.
    std::uint64_t used = 0;
    for (const MediumFile& f : *options.cdrom) used += f.bytes.size();
    machine.Settings().Set("Drive D:", "Capacity", std::to_string(used));
    machine.Settings().Set("Drive D:", "WriteProtected", "1");
    machine.Settings().Set("Drive D:", "Label", kCdromLabel);
  }
  for (const DriveEntry& d : drives) {
    SetValue(machine.Reg(), RegRoot::LocalMachine, kDrivesKey,
             std::string{d.letter, ':'}, RegValue::String(d.type));
  }
  WriteIdentity(machine.Reg(), *os, options);

  const SystemLayout& layout = LayoutOf(os->family);
  FileSystem& files = machine.Files();
  for (const char* path : layout.directories) MakeDir(files, path);
  for (const SystemFile& f : layout.files) {
    WriteFile(files, f.path, f.text ? std::string(f.text) : ProgramStandIn(f.path), f.attributes);
    // The scripts among them run on the host.
    if (f.text != nullptr && std::string_view(f.text).substr(0, 2) == "#!") {
      Result<fs::path> host = files.HostPath(f.path);
      if (host.ok()) {
        fs::permissions(host.value, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add, ec);
      }
    }
  }
}

void InsertMedium(const fs::path& dir, char drive, const fs::path& hostDir) {
  std::error_code ec;
  if (!fs::is_directory(hostDir, ec)) {
    throw MachineError("no directory to insert at " + hostDir.string());
  }
  // The machine's drives never reach outside its directory, so the medium
  // must lie inside it; the link is relative so that the machine can move.
  const fs::path medium = fs::canonical(hostDir, ec);
  const fs::path devices = fs::canonical(dir / "dosdevices", ec);
  const fs::path inside = medium.lexically_relative(devices.parent_path());
  if (ec || inside.empty() || *inside.begin() == "..") {
    throw MachineError("a medium must lie inside the machine directory " + dir.string() +
                       ", not at " + hostDir.string());
  }
  RefuseSharedFiles(dir, drive, medium, hostDir);
  EjectMedium(dir, drive);
  const std::string label = MachineIni(dir / "machine.ini").Drive(drive).label;
  if (!label.empty()) WriteWineVolumeFiles(medium, label);
  fs::remove(DriveLink(dir, drive), ec);
  LinkDrive(dir, drive, fs::path("..") / inside);
}

void EjectMedium(const fs::path& dir, char drive) {
  EmulatedMachine machine(dir);
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(drive)));
  const std::string letter(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive))));
  std::error_code ec;
  if (!fs::is_symlink(DriveLink(dir, drive), ec)) {
    throw MachineError("the machine has no drive " + letter + ":");
  }
  ScopedRegView native(machine.Reg(), RegView::Native);
  Result<RegValue> type =
      machine.Reg().GetValue(RegRoot::LocalMachine, kDrivesKey, std::string{lower, ':'});
  const std::string typeName = type.ok() ? type.value.Text() : "";
  if (typeName != "floppy" && typeName != "cdrom") {
    throw MachineError("drive " + letter + ": takes no removable medium");
  }
  fs::remove(DriveLink(dir, drive), ec);
  if (ec) throw MachineError("cannot take the medium out of " + letter + ": " + ec.message());
  // A link to nothing: the drive stays, without a medium.
  LinkDrive(dir, drive, fs::path("..") / (std::string("no_medium_") + lower));
}

namespace {

// The link of a drive that adoption may make: none yet, or the one an
// adoption cut short made.
bool DriveFreeForAdoption(const fs::path& dir, Registry& reg, char letter, const char* type) {
  std::error_code ec;
  const fs::path link = DriveLink(dir, letter);
  if (!fs::is_symlink(link, ec)) return !fs::exists(link, ec);
  const fs::path target = fs::read_symlink(link, ec);
  const std::string medium = std::string("drive_") + letter, none = std::string("no_medium_") + letter,
                    diskette = std::string("floppy_") + letter;
  if (target != fs::path("..") / medium && target != fs::path("..") / none && target != fs::path("..") / diskette) {
    return false;
  }
  Result<RegValue> known = reg.GetValue(RegRoot::LocalMachine, kDrivesKey, std::string{letter, ':'});
  return !known.ok() || known.value.Text() == type;
}

// Links a drive to a medium folder beside dosdevices/ (made when missing)
// and records its type.
void AddDrive(const fs::path& dir, Registry& reg, char letter, const char* type, const std::string& hostDir,
              bool withMedium) {
  std::error_code ec;
  if (withMedium) MakeHostDir(dir / hostDir);
  fs::remove(DriveLink(dir, letter), ec);
  LinkDrive(dir, letter, fs::path("..") / hostDir);
  SetValue(reg, RegRoot::LocalMachine, kDrivesKey, std::string{letter, ':'}, RegValue::String(type));
}

// IO.SYS and MSDOS.SYS, which a rescue diskette takes from C:, where the
// machine has none.
void AddDosSystemFiles(Machine& machine) {
  FileSystem& files = machine.Files();
  if (!files.FileExists("C:\\IO.SYS")) WriteFile(files, "C:\\IO.SYS", ProgramStandIn("C:\\IO.SYS"), kAttrBootFile);
  if (!files.FileExists("C:\\MSDOS.SYS")) {
    const std::string windows = machine.System().WindowsDirectory();
    WriteFile(files, "C:\\MSDOS.SYS",
              "[Paths]\r\nWinDir=" + windows + "\r\nWinBootDir=" + windows +
                  "\r\nHostWinBootDrv=C\r\n\r\n[Options]\r\nBootGUI=1\r\n",
              kAttrBootFile);
  }
}

}  // namespace

char AdoptPrefix(const fs::path& dir, const std::optional<std::vector<MediumFile>>& cdrom) {
  std::error_code ec;
  if (!fs::is_regular_file(dir / "system.reg", ec) || !fs::exists(DriveLink(dir, 'c'), ec)) {
    throw MachineError(dir.string() + " is not a Wine prefix: it lacks system.reg or a drive C: in dosdevices/");
  }
  if (fs::exists(dir / "machine.ini", ec)) {
    throw MachineError(dir.string() + " is a machine already: it has a machine.ini");
  }
  EmulatedMachine machine(dir);
  Registry& reg = machine.Reg();
  // Drive types are the system's: Wine's 64-bit parts read them where they are.
  ScopedRegView native(reg, RegView::Native);
  IniDocument settings = IniDocument::Parse("");

  if (DriveFreeForAdoption(dir, reg, 'a', "floppy")) {
    AddDrive(dir, reg, 'a', "floppy", "floppy_a", true);
    settings.Set("Drive A:", "Capacity", std::to_string(kDisketteCapacity));
  }
  char letter = 'd';
  while (letter <= 'z' && !DriveFreeForAdoption(dir, reg, letter, "cdrom")) ++letter;
  if (letter > 'z') throw MachineError("the prefix has no free drive letter for the distribution");
  const std::string medium = (cdrom ? "drive_" : "no_medium_") + std::string(1, letter);
  AddDrive(dir, reg, letter, "cdrom", medium, cdrom.has_value());
  if (cdrom) {
    WriteMediumFiles(dir / medium, *cdrom);
    DescribeCdrom(settings, letter, *cdrom, dir / medium);
  }
  AddDosSystemFiles(machine);
  // Last: a prefix without machine.ini is not adopted yet, and adopting it
  // again finishes what was begun.
  WriteSettings(dir, settings);
  return static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
}

}  // namespace nox
