/*
 * Turns the run's moments into journal events (the start, each answered message box and the exit)
 * and ends the process. JournalStart and JournalMessage only record. EndRun must come last: it
 * writes the exit event, settles the exit code, pushes out pending writes and calls _Exit.
 */
#include "app/run_journal.h"

#include <cstdio>
#include <cstdlib>

#include "app/script.h"

namespace nox {

const char* MessageKindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Plain: return "plain";
    case MessageKind::Information: return "information";
    case MessageKind::Warning: return "warning";
    case MessageKind::Error: return "error";
    case MessageKind::Confirmation: return "confirmation";
  }
  // Reached only for a value outside the listed kinds, which the journal then calls "plain".
  return "plain";
}

void JournalStart(Session& session) {
  session.journal.Event("start", {{"os", session.OsName},
                                  {"mode", std::string(session.NetworkMode ? "network" : "interactive")},
                                  {"setupDir", session.SetupDir},
                                  {"noDiskettePrompts", session.NoDiskettePrompts}});
}

void JournalMessage(Journal& journal, MessageKind kind, const std::string& caption,
                    const std::string& text, const std::vector<Button>& buttons, Button answer) {
  std::vector<std::string> names;
  // Buttons are named through ButtonName, so a button missing from the script's table is recorded
  // as "?".
  for (Button b : buttons) names.emplace_back(ButtonName(b));
  journal.Event("message", {{"kind", std::string(MessageKindName(kind))},
                            {"caption", caption},
                            {"buttons", names},
                            {"text", text},
                            {"answer", std::string(ButtonName(answer))}});
}

void EndRun(Journal& journal, FileSystem* files, int code) {
  // The exit event is written before Failed is asked, so a failure to write this last event also
  // turns 0 into kExitJournalFailed. The event itself records the code that was asked for.
  journal.Event("exit", {{"code", static_cast<long long>(code)}});
  if (journal.Failed() && code == 0) code = kExitJournalFailed;
  if (files != nullptr) files->FlushWrites();
  // _Exit runs no destructors and no atexit handlers, so the writes held by FileSystem and by the
  // C streams are pushed out by hand first.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace nox
