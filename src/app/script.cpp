/*
 * Reads automation scripts into lists of ScriptCommand. ParseScript splits the text into lines,
 * strips comments and edge blanks, and hands each remaining line to ParseCommand. ParseCommand
 * looks the first word up in kVerbs and reads the arguments that verb takes. The first bad line
 * stops parsing with its number and a message. LoadScript does the same for a file, and kButtons
 * serves both the answer command and ButtonName.
 */
#include "app/script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <optional>

namespace nox {

namespace {

using Verb = ScriptCommand::Verb;

struct VerbSpec {
  std::string_view word;
  Verb verb;
};

// Verb words are matched without regard to case, so "Click" and "CLICK" both work.
constexpr std::array<VerbSpec, 9> kVerbs{{
    {"answer", Verb::Answer},
    {"click", Verb::Click},
    {"set", Verb::Set},
    {"check", Verb::Check},
    {"uncheck", Verb::Uncheck},
    {"select", Verb::Select},
    {"close", Verb::Close},
    {"insert", Verb::Insert},
    {"eject", Verb::Eject},
}};

struct ButtonSpec {
  const char* name;
  Button button;
};

// These are the names the journal writes and the answer command accepts, in any case. A Button
// missing from this table is named "?" by ButtonName.
constexpr std::array<ButtonSpec, 8> kButtons{{
    {"OK", Button::Ok},
    {"Cancel", Button::Cancel},
    {"Abort", Button::Abort},
    {"Retry", Button::Retry},
    {"Ignore", Button::Ignore},
    {"Yes", Button::Yes},
    {"No", Button::No},
    {"Close", Button::Close},
}};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Bytes go through unsigned char before tolower, since a negative char is not valid input to
    // it.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Cuts the line at a comment: "#" at the start or after a blank, outside
// double quotes.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // The quote state changes before the '#' test, so in set X "a #b" the '#' is kept. After an
    // unbalanced quote, every later '#' is kept.
    if (line[i] == '"') quoted = !quoted;
    // A '#' inside a word, as in "Item#2", does not start a comment.
    if (!quoted && line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// Takes the next blank-separated word off the front of s.
std::string_view NextWord(std::string_view& s) {
  s = TrimBlanks(s);
  // For "  click  Next " the word is "click" and s becomes "Next".
  std::size_t end = 0;
  while (end < s.size() && !IsBlank(s[end])) ++end;
  std::string_view word = s.substr(0, end);
  s = TrimBlanks(s.substr(end));
  return word;
}

bool IsName(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

std::optional<char> DriveLetter(std::string_view word) {
  // "a:" and "a" both give 'A'. Anything longer, or anything that is not a letter, gives no drive.
  if (word.size() == 2 && word[1] == ':') word.remove_suffix(1);
  if (word.size() != 1 || !std::isalpha(static_cast<unsigned char>(word[0]))) return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
}

// Parses one non-empty line; an error message, or nothing on success.
std::optional<std::string> ParseCommand(std::string_view rest, ScriptCommand& command) {
  std::string_view verbWord = NextWord(rest);
  const VerbSpec* spec = nullptr;
  for (const VerbSpec& v : kVerbs) {
    // The words in kVerbs are all distinct, so at most one matches.
    if (SameWord(v.word, verbWord)) spec = &v;
  }
  if (spec == nullptr) return "unknown command \"" + std::string(verbWord) + "\"";
  command.verb = spec->verb;
  const std::string verb(spec->word);

  switch (spec->verb) {
    case Verb::Answer: {
      std::string_view word = NextWord(rest);
      const ButtonSpec* found = nullptr;
      for (const ButtonSpec& b : kButtons) {
        if (SameWord(b.name, word)) found = &b;
      }
      if (found == nullptr) {
        return "answer needs one of OK, Cancel, Yes, No, Abort, Retry, Ignore, Close";
      }
      command.answer = found->button;
      break;
    }
    case Verb::Click:
    case Verb::Check:
    case Verb::Uncheck:
    case Verb::Close:
    case Verb::Select:
    // Each of these verbs starts with a control name made of letters, digits and underscores.
    case Verb::Set: {
      std::string_view name = NextWord(rest);
      if (!IsName(name)) return verb + " needs a control name";
      command.target = std::string(name);
      if (spec->verb == Verb::Close) {
        bool known = false;
        for (const char* window : kScriptWindows) known = known || name == window;
        if (!known) return "close needs TMainWin, TBackgroundWin or TAgreementWin";
      }
      if (spec->verb == Verb::Select) {
        std::string_view number = NextWord(rest);
        // The number must use the whole word: "2x" and "" are refused, and "-1" parses but fails
        // the sign test.
        auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), command.index);
        if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
            command.index < 0)
          return "select needs a control name and an item number from 0";
      }
      if (spec->verb == Verb::Set) {
        // Only a pair of enclosing quotes is removed, so "\" a \"" gives " a ". A lone opening
        // quote is an error. Text without enclosing quotes is kept as written, including any inner
        // or trailing quote.
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
          rest = rest.substr(1, rest.size() - 2);
        } else if (!rest.empty() && rest.front() == '"') {
          return "set: the text has no closing quote";
        }
        command.text = std::string(rest);
        // The text takes the rest of the line, so the closing check for unexpected words finds
        // nothing left.
        rest = {};
      }
      break;
    }
    case Verb::Insert:
    case Verb::Eject: {
      auto drive = DriveLetter(NextWord(rest));
      if (!drive) return verb + " needs a drive letter";
      command.drive = *drive;
      if (spec->verb == Verb::Insert) {
        // The host directory is the rest of the line, blanks inside it included, with no handling
        // of quotes.
        if (rest.empty()) return "insert needs a drive letter and a host directory";
        command.text = std::string(rest);
        rest = {};
      }
      break;
    }
  }
  // Any words beyond a verb's arguments, as in "click Next now", fail the line.
  if (!rest.empty()) return verb + ": unexpected \"" + std::string(rest) + "\"";
  return std::nullopt;
}

}  // namespace

std::variant<std::vector<ScriptCommand>, ScriptSyntaxError> ParseScript(std::string_view text) {
  // Editors that save UTF-8 may put a byte order mark first.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // The mark is skipped only at the very start, not in front of later lines.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<ScriptCommand> commands;
  int lineNumber = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still read, and a final newline does not make an extra
    // empty line, because the loop ends once the text is empty.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Every line counts, blank and comment lines too, so the numbers match the file.
    ++lineNumber;
    // Commands and texts are C strings further on: a NUL would cut them
    // silently.
    if (line.find('\0') != std::string_view::npos) {
      return ScriptSyntaxError{lineNumber, "the line holds a NUL byte"};
    }

    std::string_view body = TrimBlanks(StripComment(line));
    if (body.empty()) continue;
    ScriptCommand command;
    command.line = lineNumber;
    // source keeps the line without its comment and edge blanks, for messages about the command.
    command.source = std::string(body);
    // The first bad line ends parsing, and no commands are returned with the error.
    if (auto error = ParseCommand(body, command)) return ScriptSyntaxError{lineNumber, *error};
    commands.push_back(std::move(command));
  }
  return commands;
}

const char* ButtonName(Button button) {
  for (const ButtonSpec& b : kButtons) {
    if (b.button == button) return b.name;
  }
  return "?";
}

std::variant<std::vector<ScriptCommand>, std::string> LoadScript(const std::filesystem::path& file) {
  // Binary mode leaves the CR bytes in place, and TrimBlanks removes them from the line ends.
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot read the script " + file.string();
  std::stringstream text;
  text << in.rdbuf();
  auto script = ParseScript(text.str());
  if (auto* error = std::get_if<ScriptSyntaxError>(&script)) {
    // The message reads "path:line: message", for example run.txt:4: unknown command "clik".
    return file.string() + ":" + std::to_string(error->line) + ": " + error->message;
  }
  return std::get<std::vector<ScriptCommand>>(std::move(script));
}

}  // namespace nox
