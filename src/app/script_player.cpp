/*
 * Hands a user interface the script's commands one at a time and journals each as it is taken. It
 * ends the run through EndRun, with a note on standard error that starts with the program's name,
 * when the script runs out (kExitScriptEnded) or a command does not fit (kExitScriptMistake).
 * NextAction takes whatever comes next. NextAnswer, used while a message box is open, carries out
 * insert and eject commands on the way and accepts only an answer. The read position next_ only
 * moves forward, so each command is handed out at most once.
 */
#include "app/script_player.h"

#include <cstdio>

#include "app/run_journal.h"
#include "platform/ansi_string.h"

namespace nox {

namespace {

// A box's text as the screen shows it: one line end a line.
std::string ScreenLines(std::string text) {
  // Each "\r\n" loses its "\r" and the search resumes at the kept "\n", so "A\r\nB" becomes "A\nB"
  // in the text that waits for an answer.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
    text.erase(at, 1);
  }
  return text;
}

}  // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, Journal& journal, FileSystem* files,
                           MediaChanger media, std::filesystem::path baseDir, std::string programName)
    : commands_(std::move(commands)),
      journal_(journal),
      files_(files),
      media_(std::move(media)),
      baseDir_(std::move(baseDir)),
      programName_(std::move(programName)) {}

const ScriptCommand* ScriptPlayer::Next() {
  // Past the last command there is nothing to hand out; both callers turn nullptr into
  // OutOfCommands.
  if (next_ >= commands_.size()) return nullptr;
  // The position moves on before the journal entry is written, so a command that ends the run is
  // still journalled as taken.
  const ScriptCommand& command = commands_[next_++];
  journal_.Event("command", {{"line", static_cast<long long>(command.line)},
                             {"command", AnsiFromUtf8(command.source)}});
  return &command;
}

void ScriptPlayer::OutOfCommands(const std::string& waitingFor) {
  const std::string why = "the script has no command left while " + waitingFor;
  std::fprintf(stderr, "%s: %s\n", programName_.c_str(), Utf8FromAnsi(why).c_str());
  journal_.Event("script", {{"error", why}});
  EndRun(journal_, files_, kExitScriptEnded);
}

void ScriptPlayer::Mistake(const ScriptCommand& command, const std::string& why) {
  std::fprintf(stderr, "%s: script line %d: %s: %s\n", programName_.c_str(), command.line,
               command.source.c_str(), Utf8FromAnsi(why).c_str());
  journal_.Event("script", {{"line", static_cast<long long>(command.line)},
                            {"command", AnsiFromUtf8(command.source)},
                            {"error", why}});
  EndRun(journal_, files_, kExitScriptMistake);
}

void ScriptPlayer::ChangeMedium(const ScriptCommand& command) {
  std::optional<std::filesystem::path> hostDir;
  // Only insert gets a host directory; eject leaves hostDir empty, which the changer takes as
  // ejecting. A relative text is joined to baseDir_, while an absolute one replaces it, as
  // std::filesystem::path's operator/ does.
  if (command.verb == ScriptCommand::Verb::Insert) hostDir = baseDir_ / command.text;
  const std::string error = media_(command.drive, hostDir);
  if (!error.empty()) Mistake(command, AnsiFromUtf8(error));
}

const ScriptCommand& ScriptPlayer::NextAction(const std::string& where) {
  const ScriptCommand* command = Next();
  // OutOfCommands never returns, so the dereference below is reached only with a real command.
  if (command == nullptr) OutOfCommands("the program waits for the user (" + where + ")");
  return *command;
}

const ScriptCommand& ScriptPlayer::NextAnswer(const std::string& boxText) {
  const std::string waiting = "a message box waits for an answer: \"" + ScreenLines(boxText) + "\"";
  for (;;) {
    const ScriptCommand* command = Next();
    if (command == nullptr) OutOfCommands(waiting);
    // Media commands may come before the answer, e.g. an insert and then an answer, as a user
    // changes a disk before clicking a button; the loop then takes the next command.
    if (command->IsMediaCommand()) {
      ChangeMedium(*command);
      continue;
    }
    if (command->verb != ScriptCommand::Verb::Answer) {
      Mistake(*command, "a message box is open; " + waiting);
    }
    return *command;
  }
}

}  // namespace nox
