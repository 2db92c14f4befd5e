#include "demo/suite_standins.h"

#include "platform/ansi_string.h"

namespace nox {
namespace {

// A text as one word for /bin/sh.
std::string ShellQuoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    // Each single quote closes the quoting, adds an escaped quote and reopens it, so It's becomes
    // 'It'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

std::string StandinScript(std::string_view mode) {
  // The mode is written unquoted, so it has to be a single shell word, as every mode in the table
  // is.
  return "#!/bin/sh\nexec \"$NOXWALL_BIN/noxwall-standin\" " + std::string(mode) + " \"$@\"\n";
}

std::string ResidentStandinScript(std::string_view title) {
  return "#!/bin/sh\nexec \"$NOXWALL_BIN/noxwall-standin\" RESIDENT " + ShellQuoted(Utf8FromAnsi(title)) +
         " \"$@\"\n";
}

const StandinProgram* FindStandin(std::string_view fileName) {
  // Linear search with SameText. The result points into the static table, or is null when no name
  // matches.
  for (const StandinProgram& program : kStandinPrograms) {
    if (SameText(program.fileName, fileName)) return &program;
  }
  return nullptr;
}

}  // namespace nox
