#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nox {

// One file in the root of a medium.
struct MediumFile {
  std::string name;  // DOS name, code page 1252
  std::string bytes;
};

struct MachineOptions {
  std::string os = "win95";  // a Wine version name: win95, win98, nt40, winxp, ...
  std::string computerName = "WORKSTATION1";
  // The files of a CD-ROM in drive D:; without them the machine has no D:.
  std::optional<std::vector<MediumFile>> cdrom;
};

enum class OsFamily { Windows16, Windows95, WindowsNt };

struct OsVersion {
  const char* name;  // as Wine names it
  OsFamily family;
  const char* title;  // what a user calls it
};

// The version names a machine can be made with.
const std::vector<OsVersion>& KnownOsVersions();
std::optional<OsVersion> FindOsVersion(std::string_view name);

// Lays out a fresh machine in `dir`, which must be missing or empty: drive
// C: with the system of the chosen version, a blank 1.44 MB diskette in A:,
// and a CD-ROM in D: when the options carry its files. Throws MachineError.
void CreateMachine(const std::filesystem::path& dir, const MachineOptions& options);

// Makes a machine of an existing Wine prefix by adding only what Wine does
// not record: machine.ini, a diskette drive A: with a blank 1.44 MB
// diskette (unless the prefix has an A: of its own), a CD-ROM drive for the
// distribution at the first free letter from D: (holding the given files, or
// without a medium), and IO.SYS and MSDOS.SYS in C:\ where the prefix has
// none. Nothing else of the prefix is changed. Returns the CD-ROM drive's
// letter. Throws MachineError for a directory that is no Wine prefix or is a
// machine already.
char AdoptPrefix(const std::filesystem::path& dir, const std::optional<std::vector<MediumFile>>& cdrom);

// Puts a medium (a host directory inside the machine directory) into a
// drive of the machine, or takes it out so that the drive has no medium.
// The drive must be a diskette or CD-ROM drive. A medium put into a drive
// with a label in machine.ini gets Wine's volume files. Throw MachineError.
void InsertMedium(const std::filesystem::path& dir, char drive,
                  const std::filesystem::path& hostDir);
void EjectMedium(const std::filesystem::path& dir, char drive);

// The link of a drive in dosdevices/ ("a:").
std::filesystem::path DriveLink(const std::filesystem::path& dir, char drive);

}  // namespace nox
