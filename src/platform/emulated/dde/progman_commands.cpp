/*
 * Parses Program Manager command strings into commands, and turns group or item names into file
 * names. The Parser walks one string_view with a single position: Run loops over bracketed blocks,
 * Block reads a name and hands any parenthesised list to Arguments, and Arguments calls Argument
 * once per entry. Each helper returns false after recording a message in error_. Run turns the
 * first such failure into a result with no commands, carrying the message and the position where
 * parsing stopped.
 */
#include "platform/emulated/dde/progman_commands.h"

namespace nox {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  ProgmanParse Run() {
    ProgmanParse result;
    SkipBlanks();
    if (AtEnd()) return Fail("no command", result);
    while (!AtEnd()) {
      ProgmanCommand command;
      if (!Block(command)) return Fail(error_, result);
      result.commands.push_back(std::move(command));
      SkipBlanks();
    }
    return result;
  }

 private:
  bool Block(ProgmanCommand& command) {
    const std::size_t start = pos_;
    if (!Expect('[', "expected '['")) return false;
    SkipBlanks();
    // A name must start with a letter, and digits count only after that letter: "[Cmd2]" keeps
    // "Cmd2", while "[2x]" fails with no command name.
    while (!AtEnd() && (IsLetter(Peek()) || (!command.name.empty() && IsDigit(Peek())))) {
      command.name.push_back(text_[pos_++]);
    }
    if (command.name.empty()) return Error("expected a command name");
    SkipBlanks();
    if (!AtEnd() && Peek() == '(') {
      ++pos_;
      if (!Arguments(command.args)) return false;
      SkipBlanks();
    }
    if (!Expect(']', "expected ']'")) return false;
    // text is the raw block from '[' through ']', with any blanks inside kept as written.
    command.text = std::string(text_.substr(start, pos_ - start));
    return true;
  }

  // After '(' up to and including ')'.
  bool Arguments(std::vector<std::string>& args) {
    SkipBlanks();
    if (!AtEnd() && Peek() == ')') {
      ++pos_;
      return true;
    }
    // After each argument a ',' loops back for another one, so "(a,)" gives "a" and then an empty
    // second argument.
    for (;;) {
      std::string arg;
      if (!Argument(arg)) return false;
      args.push_back(std::move(arg));
      if (AtEnd()) return Error("expected ')'");
      if (text_[pos_++] == ')') return true;  // Argument stops only at ',' or ')'
    }
  }

  bool Argument(std::string& arg) {
    SkipBlanks();
    if (!AtEnd() && Peek() == '"') {
      // A quoted argument runs to the next '"' with no escapes, so it may hold commas, brackets
      // and blanks; after the closing quote only blanks may come before ',' or ')'.
      const std::size_t close = text_.find('"', pos_ + 1);
      if (close == std::string_view::npos) return Error("unterminated string");
      arg = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close + 1;
      SkipBlanks();
      if (AtEnd() || (Peek() != ',' && Peek() != ')')) return Error("expected ',' or ')'");
      return true;
    }
    while (!AtEnd() && Peek() != ',' && Peek() != ')') {
      // Bare words may not hold quotes, brackets or parentheses. Inner blanks stay, leading ones
      // went with SkipBlanks, and trailing ones are trimmed below.
      if (std::string_view("\"[]()").find(Peek()) != std::string_view::npos)
        return Error("unexpected character");
      arg.push_back(text_[pos_++]);
    }
    while (!arg.empty() && IsBlank(arg.back())) arg.pop_back();
    if (AtEnd()) return Error("expected ')'");
    return true;
  }

  bool Expect(char c, const char* message) {
    if (AtEnd() || Peek() != c) return Error(message);
    ++pos_;
    return true;
  }
  bool Error(const char* message) {
    error_ = message;
    return false;
  }
  // Any commands already parsed are discarded, so one bad block voids the whole string. errorAt is
  // wherever the failing helper left pos_.
  ProgmanParse& Fail(std::string message, ProgmanParse& result) {
    result.commands.clear();
    result.error = std::move(message);
    result.errorAt = pos_;
    return result;
  }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Peek())) ++pos_;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return text_[pos_]; }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

ProgmanParse ParseProgmanCommands(std::string_view text) {
  return Parser(text).Run();
}

std::string ProgmanFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    // The byte is compared as unsigned, so bytes of 0x80 and above are kept rather than read as
    // negative control characters.
    const auto u = static_cast<unsigned char>(c);
    out.push_back(
        u < 0x20 || std::string_view("*/:<>?\\|\"").find(c) != std::string_view::npos ? '_' : c);
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace nox
