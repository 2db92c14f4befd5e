#include "integration/old_macro_protection.h"

#include "session/message_boxes.h"
#include "engine/run_program.h"

namespace nox {

bool RemoveOldMacroProtection(Session& session) {
  FileSystem& files = session.machine.Files();
  if (!files.FileExists(kSafewordIni) && !files.FileExists(kDavevarRef)) return true;
  ShowPlainMessage(session, "Please indicate the path to treat:");
  RunProgram(session, "MACREMOV.DOT", std::nullopt, ShowMode::Normal, ProgramWait::UntilEnd);
  // The marker files go even when the template could not be opened, so
  // that a later installation does not offer the clean-up again.
  IgnoreError(files.Delete(kSafewordIni));
  IgnoreError(files.Delete(kDavevarRef));
  return true;
}

}  // namespace nox
