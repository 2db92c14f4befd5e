#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/user_interface.h"

namespace nox {

// One line of an automation script: what a user does when the program
// waits for them.
struct ScriptCommand {
  enum class Verb { Answer, Click, Set, Check, Uncheck, Select, Close, Insert, Eject };

  Verb verb = Verb::Click;
  int line = 0;          // 1-based line in the script file
  std::string source;    // the line as written, without its comment
  std::string target;    // control or window name
  std::string text;      // Set: the new text (UTF-8); Insert: the host directory
  Button answer = Button::Ok;
  int index = 0;         // Select
  char drive = 0;        // Insert, Eject: 'A'..'Z'

  // Media commands may come at any moment, also while a box is open.
  bool IsMediaCommand() const { return verb == Verb::Insert || verb == Verb::Eject; }
};

struct ScriptSyntaxError {
  int line = 0;
  std::string message;
};

// Parses a whole script: one command a line, blank lines and comments
// ("#" at the start of a line or after a blank, up to the end of the line)
// skipped. The text of `set` is the rest of the line; enclosed in double
// quotes it may hold blanks at its ends and "#". A UTF-8 byte order mark
// before the first line is skipped; a line holding a NUL byte is an error.
std::variant<std::vector<ScriptCommand>, ScriptSyntaxError> ParseScript(std::string_view text);

// Reads and parses a script file: its commands, or an error that names the
// file (and the line).
std::variant<std::vector<ScriptCommand>, std::string> LoadScript(const std::filesystem::path& file);

// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No" or "Close".
const char* ButtonName(Button button);

// The windows that `close` names.
inline constexpr const char* kScriptWindows[] = {"TMainWin", "TBackgroundWin", "TAgreementWin"};

}  // namespace nox
