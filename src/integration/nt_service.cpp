/*
 * Drives the NT service program NTSERVIC.EXE and registers the file-system filter driver. Each run
 * of the service program goes through RunProgram with a switch, waited for to its end; a refused
 * start shows its message and the routine goes on. The driver is copied into the system's drivers
 * directory and then described by the values of kDriverValues. An earlier installation's directory
 * comes from the product's settings key, with a fixed default.
 */
#include "integration/nt_service.h"

#include <cstdint>
#include <exception>

#include "engine/copy_one_file.h"
#include "engine/path_routines.h"
#include "engine/run_program.h"
#include "integration/registry_routines.h"

namespace nox {
namespace {

constexpr const char* kSettingsKey = "SOFTWARE\\KORVANE\\NOXWALL\\Settings";
constexpr const char* kDefaultPreviousDir = "C:\\Program Files\\TuVar";
constexpr const char* kServiceProgram = "NTSERVIC.EXE";
constexpr const char* kDriverFile = "AVFILTER.SYS";
constexpr const char* kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\AvFilter";
constexpr const char* kVersionKey = "SOFTWARE\\KORVANE\\AvFilter";

// The filter driver's registration, written in this order.
struct DriverValue {
  // The key and name locate the value. isString picks text, otherwise number is written as a
  // DWORD.
  const char* key;
  const char* name;
  bool isString;
  std::uint32_t number;
  const char* text;
};
// A RegistryError thrown by any write ends the loop, leaving the values before it written and
// those after it not.
constexpr DriverValue kDriverValues[] = {
    {kServiceKey, "ErrorControl", false, 1, nullptr},  // normal
    {kServiceKey, "Start", false, 0, nullptr},         // boot start
    {kServiceKey, "Group", true, 0, "Filter"},
    {kServiceKey, "Type", false, 2, nullptr},          // file-system driver
    {kVersionKey, "MajorVersionNumber", false, 0, nullptr},
    {kVersionKey, "MinorVersionNumber", false, 1, nullptr},
};

void RunService(Session& session, const std::string& dir, const char* switchText) {
  // The switch is passed as the parameters. Whether the program started is not looked at.
  RunProgram(session, AddPathName(dir, kServiceProgram), std::string(switchText), ShowMode::Normal, ProgramWait::UntilEnd);
}

}  // namespace

void RemovePreviousService(Session& session) {
  // On any other system nothing is read or run.
  if (session.OsKind != kOsWindowsNt) return;
  Registry& registry = session.machine.Reg();
  std::string previousDir = kDefaultPreviousDir;
  // A registry that cannot be read leaves the default directory.
  try {
    if (registry.KeyExists(RegRoot::LocalMachine, kSettingsKey)) {
      // The settings key exists but the Directory value is missing or not text: ReadRegString
      // returns empty, and the check below then ends the routine. Only a missing key keeps the
      // default directory.
      previousDir = ReadRegString(registry, RegRoot::LocalMachine, kSettingsKey, "Directory");
    }
  } catch (const std::exception&) {
  }
  if (previousDir.empty()) return;
  // The remove switch is run only when the service program is still found in that directory.
  if (session.machine.Files().FileExists(AddPathName(previousDir, kServiceProgram))) {
    RunService(session, previousDir, "-REMOVE");
  }
}

void InstallFilterDriver(Session& session, const std::string& targetDir) {
  // The drivers directory is built by appending "\SYSTEM32\DRIVERS" to the Windows directory.
  const std::string driversDir = session.machine.System().WindowsDirectory() + "\\SYSTEM32\\DRIVERS";
  // The copy's outcome is not checked, so the registry values are written even when the copy
  // failed.
  CopyOneFile(session, AddPathName(targetDir, kDriverFile), AddPathName(driversDir, kDriverFile));
  Registry& registry = session.machine.Reg();
  for (const DriverValue& value : kDriverValues) {
    if (value.isString) {
      // A false return, for a key that could be neither opened nor created, is ignored. A
      // RegistryError propagates to the caller.
      WriteRegString(registry, RegRoot::LocalMachine, value.key, value.name, value.text);
    } else {
      WriteRegInteger(registry, RegRoot::LocalMachine, value.key, value.name, value.number);
    }
  }
}

void ReinstallService(Session& session, const std::string& targetDir) {
  // Remove must finish before install starts; RunService waits for each to end.
  RunService(session, targetDir, "-REMOVE");
  RunService(session, targetDir, "-INSTALL");
}

void StartServiceProgram(Session& session, const std::string& targetDir) {
  RunService(session, targetDir, "-START");
}

}  // namespace nox
