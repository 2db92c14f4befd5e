/*
 * Starts a program or document through the shell, journals each attempt, and with
 * ProgramWait::UntilEnd lets events run until the process has ended. The session carries the
 * machine that starts the process, the journal that records it and the user interface whose event
 * loop runs during the wait.
 */
#include "engine/run_program.h"

#include "session/message_boxes.h"
#include "session/session.h"
#include "platform/ansi_string.h"
#include "platform/shell_execute.h"

namespace nox {
namespace {

// Writes one "run" journal event: the file, the parameters (empty when none), the show mode as a
// number, whether the call waits, and whether the system accepted the start.
void RecordRun(Session& session, const std::string& fileName, const std::optional<std::string>& params, ShowMode show,
               ProgramWait wait, bool started) {
  session.journal.Event("run", {{"file", fileName},
                                {"params", params.value_or("")},
                                {"show", static_cast<long long>(show)},
                                {"wait", wait == ProgramWait::UntilEnd},
                                {"started", started}});
}

}  // namespace

bool RunProgram(Session& session, const std::string& fileName, const std::optional<std::string>& params,
                ShowMode show, ProgramWait wait) {
  Result<Process> process = ShellExecuteOpen(session.machine, fileName, params, show);
  // The attempt is journalled before any message, so the journal holds refused starts as well as
  // accepted ones.
  RecordRun(session, fileName, params, show, wait, process.ok());
  if (!process.ok()) {
    ShowPlainMessage(session, Short("Impossible to execute program!\nPlease make sure it is present "
                                    "in the path.\r\n(" + fileName + ")"));
    return false;
  }

  // Events run between two looks at the process; the wait itself sleeps
  // on the process's descriptor, so a long tool costs no processor time.
  session.ui.ProcessEvents();
  // With NoWait the condition is false at once. With UntilEnd the exit status is read again after
  // each wake, until it is no longer kStillActive.
  while (wait == ProgramWait::UntilEnd && process.value.ExitStatus() == kStillActive) {
    session.ui.WaitForEvents(process.value.EndHandle());
  }
  // Reached only after a successful start, whether or not the call waited.
  session.ui.RestoreApplication();
  return true;
}

}  // namespace nox
