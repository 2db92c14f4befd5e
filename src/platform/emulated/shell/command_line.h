#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nox {

// Splits a parameter text into arguments as a Windows C program splits its
// command line: blanks (space, tab) separate arguments; double quotes group
// blanks into one argument and are removed; inside quotes a doubled quote
// stands for one quote; backslashes are literal except before a quote,
// where 2n backslashes give n and leave the quote active, and 2n+1
// backslashes give n and a literal quote.
std::vector<std::string> SplitWindowsArguments(std::string_view text);

// A command line cut into its program word and the text after it. A quoted
// first word ends at its closing quote; an unquoted one at the first blank.
struct CommandLineParts {
  std::string program;
  std::string rest;  // without the blanks that separated it from the program
};
CommandLineParts SplitProgramWord(std::string_view commandLine);

// The places where an unquoted command line could end its program word: one
// candidate per blank, shortest first, as the system tries them for a path
// with spaces ("C:\Program Files\A.EXE /X" gives "C:\Program" then
// "C:\Program Files\A.EXE"). A quoted program word gives one candidate.
std::vector<CommandLineParts> ProgramWordCandidates(std::string_view commandLine);

}  // namespace nox
