/*
 * Defines the seven registry string values written when an installation ends. Each one is a root,
 * a key, a value name and a function that turns the target directory into the value's data.
 */
#include "engine/installation_tables.h"

#include "engine/path_routines.h"
#include "platform/ansi_string.h"

namespace nox {
namespace {

constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NOXWALL";
constexpr const char* kFileType = "NOXWALL Vaccination File";

// The paths use the long directory, unquoted even when it holds spaces.
std::string ProductName(const std::string&) { return "NOXWALL"; }
std::string FileTypeName(const std::string&) { return kFileType; }
std::string Uninstaller(const std::string& dir) { return AddPathName(dir, "UNINST.EXE"); }
std::string FileTypeIcon(const std::string& dir) { return Short(AddPathName(dir, "TUVAR.EXE") + ",1"); }
// With the target C:\NOXWL the command is C:\NOXWL\TUVAR.EXE "%1", where the shell substitutes the
// opened file's path for %1. The icon text names TUVAR.EXE followed by ",1", the icon index.
std::string FileTypeCommand(const std::string& dir) { return Short(dir + "\\TUVAR.EXE \"%1\""); }
std::string Directory(const std::string& dir) { return dir; }

}  // namespace

const std::array<InstallationValue, 7> kInstallationValues = {{
    {RegRoot::LocalMachine, kUninstallKey, "DisplayName", ProductName},
    {RegRoot::LocalMachine, kUninstallKey, "UninstallString", Uninstaller},
    {RegRoot::ClassesRoot, ".ATV", "", FileTypeName},
    {RegRoot::ClassesRoot, "NOXWALL Vaccination File", "", FileTypeName},
    {RegRoot::ClassesRoot, "NOXWALL Vaccination File\\DefaultIcon", "", FileTypeIcon},
    {RegRoot::ClassesRoot, "NOXWALL Vaccination File\\Shell\\Open\\Command", "", FileTypeCommand},
    {RegRoot::LocalMachine, "SOFTWARE\\KORVANE\\NOXWALL\\Settings", "Directory", Directory},
}};

}  // namespace nox
