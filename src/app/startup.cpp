/*
 * Prepares the session before any window is made. It empties the title, puts back missing start-up
 * files, detects the system, takes SetupDir from the program's path, keeps the parameters and
 * loads the configuration with the options in force. DetectOs finds the system by matching the
 * machine's platform id against a two-entry table of system kinds and names.
 */
#include "app/startup.h"

#include <array>
#include <utility>

#include "config/config_loading.h"
#include "engine/path_routines.h"
#include "engine/recover_startup_files.h"

namespace nox {

namespace {

struct OsEntry {
  int platformId;
  std::uint8_t kind;
  const char* name;
};
constexpr std::array<OsEntry, 2> kSystems{{
    {kPlatformWindows, kOsWindows95, "Windows 95"},
    {kPlatformNt, kOsWindowsNt, "Windows NT"},
}};

}  // namespace

void DetectOs(Session& session) {
  // The kind and name are reset first, so a platform id that matches no entry leaves kOsOther and
  // an empty name.
  session.OsKind = kOsOther;
  session.OsName.clear();
  int platform = session.machine.System().PlatformId();
  for (const OsEntry& entry : kSystems) {
    if (entry.platformId != platform) continue;
    session.OsKind = entry.kind;
    session.OsName = entry.name;
  }
}

void StartUp(Session& session, std::string_view programPath,
             std::vector<std::string> parameters) {
  session.ApplicationTitle.clear();
  RecoverStartupFiles(session);
  DetectOs(session);
  session.SetupDir = SetupDir(programPath);
  session.CommandLine = std::move(parameters);
  LoadStartupConfiguration(session);
  LoadEffectiveOptions(session, false);
}

}  // namespace nox
