#include "engine/recover_startup_files.h"

#include <array>
#include <string>

#include "engine/insert_startup_line.h"
#include "engine/path_routines.h"
#include "integration/remove_startup_line.h"
#include "platform/private_profile.h"

namespace nox {
namespace {

// AUTOEXEC.BAT is missing beside one of these work files only when a run
// was killed between taking the old file away and putting the new one in
// (this program replaces it in one step, earlier versions took two), or
// when there was none to begin with. Either way the work file was written
// whole before: the renames began only once it was closed, and a missing
// file gives an empty work file, and whichever of them is found holds all
// of the user's lines. A backup alone, as every finished run leaves
// AUTOEXEC.ATV, is no sign of a rewrite cut short.
constexpr std::array<const char*, 2> kAutoexecWorkFiles = {kTempStartupFile, kAutoexecNow};

void JournalRecovery(Session& session, const std::string& file, const std::string& from) {
  session.journal.Event("recovered", {{"file", file}, {"from", from}});
}

void RecoverAutoexec(Session& session) {
  FileSystem& files = session.machine.Files();
  if (files.GetAttributes(kAutoexecBat).error != kErrorFileNotFound) return;
  for (const char* work : kAutoexecWorkFiles) {
    if (!files.FileExists(work)) continue;
    files.SetAttributes(work, kAttrArchive);
    if (files.Rename(work, kAutoexecBat) == kErrorSuccess) {
      JournalRecovery(session, kAutoexecBat, work);
      return;
    }
  }
}

}  // namespace

void RecoverStartupFiles(Session& session) {
  RecoverAutoexec(session);
  const std::string iosIni = AddPathName(session.machine.System().WindowsDirectory(), "IOS.INI");
  if (RecoverPrivateProfile(session.machine.Files(), iosIni) == ProfileRecovery::FileRestored) {
    JournalRecovery(session, iosIni, iosIni + "$");
  }
}

}  // namespace nox
