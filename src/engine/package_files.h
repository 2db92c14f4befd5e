#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace nox {

// The named files of the distribution, in the order that selections use.
inline constexpr std::array<std::string_view, 18> PackageFiles{
    "TUVARDOS.EXE", "ZAZUZUD.EXE",  "QCKHELP.EXE", "TUVAR.HEL",   "VADAZED.COM",  "SECTORS.EXE",
    "TUVARDOS.ICO", "TUVAR.HLP",    "TUVAR.EXE",   "VADAZED.VXD", "ZAZUZUDW.EXE", "ZAZUZUD.PIF",
    "WMEMORY.RBT",  "SYSCA.PIF",    "AVLOAD32.EXE", "UNINST.EXE", "OPTIONS.CFG",  "INSTALL.CFG",
};

// One flag byte per package file, in the table's order: 1 takes the file,
// any other value leaves it out.
using PackageSelection = std::array<std::uint8_t, PackageFiles.size()>;

// Files of a diskette that are never copied: the setup program itself and
// the diskette's identification.
inline constexpr std::array<std::string_view, 2> SkippedFiles{"SETUP.EXE", "DISK.ID"};

// Whether a listed name is one of SkippedFiles. The comparison is exact, so
// a "Setup.exe" is copied like any other file.
bool IsSkippedFile(std::string_view name);

// The path a file is installed under: a final "_" becomes "E"
// (TUVAR.EX_ is installed as TUVAR.EXE).
std::string InstalledName(std::string path);

}  // namespace nox
