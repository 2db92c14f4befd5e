/*
 * Splits Windows-style command lines. SplitWindowsArguments cuts a parameter text into arguments
 * with the quote and backslash rules. ProgramWordCandidates lists the possible splits of a command
 * line into program word and rest, and SplitProgramWord takes the first of them.
 */
#include "platform/emulated/shell/command_line.h"

namespace nox {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimLeadingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

std::vector<std::string> SplitWindowsArguments(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  // haveArg lets a pair of empty quotes give an empty argument, which an empty current alone could
  // not tell apart from no argument.
  bool haveArg = false;
  bool inQuotes = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (!inQuotes && IsBlank(c)) {
      if (haveArg) args.push_back(current);
      current.clear();
      haveArg = false;
      ++i;
    } else if (c == '\\') {
      std::size_t end = i;
      while (end < text.size() && text[end] == '\\') ++end;
      const std::size_t count = end - i;
      haveArg = true;
      if (end < text.size() && text[end] == '"') {
        // Example: a, three backslashes, a quote, then b gives a\"b: one backslash for the pair
        // and a literal quote for the odd one.
        current.append(count / 2, '\\');
        if (count % 2 == 1) {
          current += '"';
          ++end;
        }
      } else {
        current.append(count, '\\');
      }
      i = end;
    } else if (c == '"') {
      haveArg = true;
      // Inside quotes a doubled quote adds one quote and keeps the quoting on.
      if (inQuotes && i + 1 < text.size() && text[i + 1] == '"') {
        current += '"';
        i += 2;
      } else {
        inQuotes = !inQuotes;
        ++i;
      }
    } else {
      current += c;
      haveArg = true;
      ++i;
    }
  }
  if (haveArg) args.push_back(current);
  return args;
}

CommandLineParts SplitProgramWord(std::string_view commandLine) {
  // The list is never empty: text that trims to nothing gives one empty candidate, and any other
  // text ends either in a word or in a blank after a word.
  return ProgramWordCandidates(commandLine).front();
}

std::vector<CommandLineParts> ProgramWordCandidates(std::string_view commandLine) {
  const std::string_view text = TrimLeadingBlanks(commandLine);
  if (!text.empty() && text.front() == '"') {
    const std::size_t close = text.find('"', 1);
    // With no closing quote, everything after the opening quote is the program and the rest is
    // empty.
    if (close == std::string_view::npos) return {{std::string(text.substr(1)), ""}};
    return {{std::string(text.substr(1, close - 1)), std::string(TrimLeadingBlanks(text.substr(close + 1)))}};
  }
  std::vector<CommandLineParts> candidates;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // One candidate per run of blanks: only a blank after a non-blank starts one, and text[0] is
    // never blank after trimming, so text[i - 1] is not read at i = 0.
    if (IsBlank(text[i]) && !IsBlank(text[i - 1])) {
      candidates.push_back({std::string(text.substr(0, i)), std::string(TrimLeadingBlanks(text.substr(i)))});
    }
  }
  // Text ending in blanks already got its full-length candidate from its last run, with an empty
  // rest.
  if (text.empty() || !IsBlank(text.back())) candidates.push_back({std::string(text), ""});
  return candidates;
}

}  // namespace nox
