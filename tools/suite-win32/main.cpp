// The suite's programs on Windows. One executable plays them all: a copy
// named TUVAR.EXE is TUVAR, one named AVLOAD32.EXE the resident loader, and
// so on. Each run records its start, what it did and its end in the
// programs' log (see suite_program.h), as the programs of the emulated
// machine do.

#include <windows.h>

#include <cstring>
#include <string>

#include "suite_program.h"

namespace {

using nox::suite::Run;

std::string Upper(std::string text) {
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

std::string ParameterText(const Run& run) {
  std::string text;
  for (const std::string& param : run.params) {
    if (!text.empty()) text += ' ';
    const bool quote = param.empty() || param.find_first_of(" \t") != std::string::npos;
    text += quote ? "\"" + param + "\"" : param;
  }
  return text;
}

Run ThisRun(int argc, char** argv) {
  Run run;
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  run.program = path;
  std::string name = run.program.substr(run.program.find_last_of("\\/") + 1);
  run.name = Upper(name.substr(0, name.find('.')));
  char cwd[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof cwd, cwd);
  run.cwd = cwd;
  for (int i = 1; i < argc; ++i) run.params.emplace_back(argv[i]);
  return run;
}

int Play(const Run& run) {
  if (run.name == "TUVAR") return nox::suite::Vaccinate(run);
  if (run.name == "SYSCA") return nox::suite::TransferSystem(run);
  if (run.name == "WORDPROC") return nox::suite::OpenDocument(run);
  if (run.name == "NTSERVIC") return nox::suite::ServiceProgram(run);
  if (run.name == "AVLOAD32") return nox::suite::StayResident(run, "NOXWALL Real-Time Protection");
  if (run.name == "RESIDENT") {
    if (run.params.empty()) {
      nox::suite::Log(run, "failed", "RESIDENT needs a window title");
      return 2;
    }
    return nox::suite::StayResident(run, run.params.front());
  }
  return nox::suite::RecordOnly(run);
}

}  // namespace

int main(int argc, char** argv) {
  const Run run = ThisRun(argc, argv);
  // The service control manager starts the service without a log of its own.
  const bool service = run.name == "NTSERVIC" && !run.params.empty() && Upper(run.params[0]) == "-SERVICE";
  if (!service) nox::suite::Log(run, "start", ParameterText(run));
  const int code = Play(run);
  if (!service) nox::suite::Log(run, "end", std::to_string(code));
  return code;
}
