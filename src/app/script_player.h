#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/script.h"
#include "platform/file_system.h"
#include "session/journal.h"

namespace nox {

// The part of playing the user from a script that every user interface
// shares: taking the commands in order and journalling each, carrying out
// the media commands, and ending the run when the script ran out (exit code
// 3) or a command does not fit the moment (4). The user interface acts on
// its own windows with what it is handed.
class ScriptPlayer {
 public:
  // Changes a removable medium: a host directory is inserted into a drive,
  // or (nullopt) the drive's medium is ejected. Returns an error text, or
  // an empty one on success.
  using MediaChanger =
      std::function<std::string(char drive, const std::optional<std::filesystem::path>& hostDir)>;

  // A relative host directory of `insert` is taken from baseDir (the
  // machine's directory). programName starts what is said on standard error.
  ScriptPlayer(std::vector<ScriptCommand> commands, Journal& journal, FileSystem* files,
               MediaChanger media, std::filesystem::path baseDir, std::string programName);

  // What the user does next while the program waits for them (where says
  // how); ends the run when the script has nothing left.
  const ScriptCommand& NextAction(const std::string& where);
  // The answer to the open message box with this text (code page 1252):
  // media commands before it are carried out; any other command ends the
  // run, as does the end of the script.
  const ScriptCommand& NextAnswer(const std::string& boxText);
  // A command that does not fit: ends the run with exit code 4.
  [[noreturn]] void Mistake(const ScriptCommand& command, const std::string& why);
  // Carries out `insert` or `eject`.
  void ChangeMedium(const ScriptCommand& command);

 private:
  const ScriptCommand* Next();
  [[noreturn]] void OutOfCommands(const std::string& waitingFor);

  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  Journal& journal_;
  FileSystem* files_;
  MediaChanger media_;
  std::filesystem::path baseDir_;
  std::string programName_;
};

}  // namespace nox
