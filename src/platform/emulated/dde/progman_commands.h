#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nox {

// One command of Program Manager's command strings: `[Name(arg,arg,...)]`.
struct ProgmanCommand {
  std::string name;  // as written
  std::vector<std::string> args;
  std::string text;  // the whole block as received, brackets included
};

struct ProgmanParse {
  std::vector<ProgmanCommand> commands;
  std::string error;  // empty when the whole string was understood
  std::size_t errorAt = 0;
  bool ok() const { return error.empty(); }
};

// Reads one command string: one or more bracketed commands, optionally
// separated by blanks. Arguments are double-quoted strings (taken as they
// stand, quotes removed) or bare words (blanks around them dropped); empty
// arguments stand as nothing between commas. A string that is malformed
// anywhere gives no commands at all, so that none of it is carried out.
ProgmanParse ParseProgmanCommands(std::string_view text);

// The name of the folder or shortcut file that stands for a group or item
// name: the characters a file name cannot hold become '_', and trailing
// dots and blanks go as Windows drops them. Empty when nothing is left.
std::string ProgmanFileName(std::string_view name);

}  // namespace nox
