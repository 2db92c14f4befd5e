#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nox::test {

// A program for the emulated machine that, after a short pause, appends its
// own DOS path and its arguments as one line to ran.log in the machine
// directory: a caller that did not wait finds its line missing.
inline constexpr const char* kRecorderProgram =
    "#!/bin/sh\n"
    "sleep 0.05\n"
    "printf '%s %s\\n' \"$NOXWALL_PROGRAM\" \"$*\" >> \"$NOXWALL_MACHINE/ran.log\"\n";

// The lines of ran.log.
inline std::vector<std::string> RanPrograms(const std::filesystem::path& machineDir) {
  std::ifstream in(machineDir / "ran.log");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace nox::test
