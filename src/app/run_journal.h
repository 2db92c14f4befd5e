#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/user_interface.h"
#include "session/journal.h"
#include "session/session.h"

namespace nox {

// Exit codes of a run beside the program's own 0 and 1.
inline constexpr int kExitUsage = 2;
inline constexpr int kExitScriptEnded = 3;
inline constexpr int kExitScriptMistake = 4;
// The run ended as with 0, but its journal could not be written.
inline constexpr int kExitJournalFailed = 5;

// The journal's names of message kinds.
const char* MessageKindName(MessageKind kind);

// The events every user interface of the program writes alike: the start
// once the windows are made, and each message box once it is answered.
void JournalStart(Session& session);
void JournalMessage(Journal& journal, MessageKind kind, const std::string& caption,
                    const std::string& text, const std::vector<Button>& buttons, Button answer);

// Writes the journal's exit event and ends the process with this code at
// once, whatever is on the stack; the files' held-back writes are handed
// over first. A run that would end with 0 ends with kExitJournalFailed when
// its journal is incomplete.
[[noreturn]] void EndRun(Journal& journal, FileSystem* files, int code);

}  // namespace nox
