// noxwall-standin: plays the suite's programs on an emulated machine. The
// machine holds a small script for each program that runs this executable
// with the program's behaviour as first argument.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "standin.h"

namespace {

using nox::standin::Standin;

// Help text, printed to stdout with exit code 0 for --help or -h, or to stderr with exit code 2
// when no mode is given at all.
constexpr const char* kUsage =
    "usage: noxwall-standin MODE [PARAMETER...]\n"
    "\n"
    "Plays one of the NOXWALL suite's programs on an emulated machine. It is\n"
    "started by the machine's program scripts, which set NOXWALL_MACHINE (the\n"
    "machine directory), NOXWALL_PROGRAM (the program's DOS path) and\n"
    "NOXWALL_CWD (the DOS current directory).\n"
    "\n"
    "Every run appends to MACHINE/logs/programs.log one line per event, the\n"
    "fields separated by tabs: WHAT, PROGRAM, CURRENT DIRECTORY, DETAILS.\n"
    "WHAT is 'start' (DETAILS: the parameters, blank-separated, a parameter\n"
    "holding blanks in double quotes), then 'wrote', 'copied', 'opened',\n"
    "'window', 'message' (0xMSG WPARAM LPARAM), 'closed' or 'failed'.\n"
    "\n"
    "Modes:\n"
    "  TUVAR            /SECURE leaves VACCINE.ATV in its drive's root and its\n"
    "                   own directory; other parameters are only recorded\n"
    "  SYSCA [SRC: DST:] copies IO.SYS and MSDOS.SYS (when SRC has them) and\n"
    "                   the COMSPEC interpreter to DST's root (default C: A:)\n"
    "  WORDPROC DOC     opens the document and ends\n"
    "  AVLOAD32         stays resident with the window\n"
    "                   \"NOXWALL Real-Time Protection\"\n"
    "  RESIDENT TITLE   stays resident with a window of that title\n"
    "  ZAZUZUDW NTCHECK DAVEVAR NTSERVIC TUVARDOS ZAZUZUD QCKHELP VADAZED\n"
    "  SECTORS UNINST AVADMIN\n"
    "                   record their start and end\n"
    "\n"
    "A resident program records every message its window receives and ends\n"
    "on a close request (0x0010).\n";

// Pairs an upper-case mode name with the behaviour it plays; the behaviour's return value becomes
// the process exit code.
struct Mode {
  const char* name;
  std::function<int(Standin&)> run;
};

// Built once, on first call, as a function-local static. RESIDENT takes its window title from the
// first parameter; without one it prints an error and returns 2, after main has already logged the
// start line.
const std::vector<Mode>& Modes() {
  static const std::vector<Mode> modes = {
      {"TUVAR", nox::standin::Vaccinate},
      {"SYSCA", nox::standin::TransferSystem},
      {"WORDPROC", nox::standin::OpenDocument},
      {"AVLOAD32", [](Standin& run) { return nox::standin::StayResident(run, "NOXWALL Real-Time Protection"); }},
      {"RESIDENT",
       [](Standin& run) {
         if (run.Params().empty()) {
           std::fputs("noxwall-standin: RESIDENT needs a window title\n", stderr);
           return 2;
         }
         return nox::standin::StayResident(run, run.Params().front());
       }},
  };
  return modes;
}

// Modes with no behaviour of their own: RecordOnly returns 0, so only the start line that main
// writes is left in the log.
constexpr const char* kRecordingModes[] = {"ZAZUZUDW", "NTCHECK", "DAVEVAR", "NTSERVIC", "TUVARDOS", "ZAZUZUD",
                                           "QCKHELP",  "VADAZED", "SECTORS", "UNINST",   "AVADMIN"};

// Searches the table first, then the recording list, and returns null for an unknown name. The
// comparison is exact, so the caller must upper-case the name first.
std::function<int(Standin&)> FindMode(const std::string& name) {
  for (const Mode& mode : Modes()) {
    if (name == mode.name) return mode.run;
  }
  for (const char* recording : kRecordingModes) {
    if (name == recording) return nox::standin::RecordOnly;
  }
  return nullptr;
}

// An unset or empty variable yields the fallback. A set value is converted from UTF-8 to the
// machine's code page, so "NOXWALL_PROGRAM" unset gives the mode name, such as "TUVAR".
std::string Environment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? nox::AnsiFromUtf8(value) : fallback;
}

// Joins parameters with single blanks and quotes any that are empty or hold a blank or tab, so {"a
// b", "", "x"} becomes "a b" in quotes, then an empty pair of quotes, then x.
std::string ParameterText(const std::vector<std::string>& params) {
  std::string text;
  for (const std::string& param : params) {
    if (!text.empty()) text += ' ';
    const bool quote = param.empty() || param.find_first_of(" \t") != std::string::npos;
    text += quote ? "\"" + param + "\"" : param;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  // Upper-cased so that "tuvar" finds TUVAR. The error message still shows the name as it was
  // typed.
  const std::string modeName = nox::UpperAscii(argv[1]);
  const auto behaviour = FindMode(modeName);
  if (!behaviour) {
    std::fprintf(stderr, "noxwall-standin: unknown mode %s (see --help)\n", argv[1]);
    return 2;
  }
  // Kept as a host path, with no code page conversion, because it locates the machine directory on
  // the host rather than a DOS path.
  const char* machineDir = std::getenv("NOXWALL_MACHINE");
  if (machineDir == nullptr || *machineDir == '\0') {
    std::fputs("noxwall-standin: NOXWALL_MACHINE is not set; start it on a machine\n", stderr);
    return 2;
  }
  std::vector<std::string> params;
  for (int i = 2; i < argc; ++i) params.push_back(nox::AnsiFromUtf8(argv[i]));

  // Without NOXWALL_PROGRAM the program is logged under its mode name, and without NOXWALL_CWD the
  // current directory is taken to be C:\.
  Standin run(machineDir, Environment("NOXWALL_PROGRAM", modeName), Environment("NOXWALL_CWD", "C:\\"), params);
  run.Log("start", ParameterText(params));
  // Resident modes signal readiness themselves, once their window exists. Every other mode signals
  // here, before it does its work.
  if (modeName != "AVLOAD32" && modeName != "RESIDENT") nox::standin::SignalReady();
  // Exceptions, such as a MachineError raised on the first Pc() call, are logged as 'failed' and
  // end the run with exit code 1.
  try {
    return behaviour(run);
  } catch (const std::exception& e) {
    run.Log("failed", e.what());
    std::fprintf(stderr, "noxwall-standin: %s\n", e.what());
    return 1;
  }
}
