#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nox::suite {

// One run of one of the suite's programs. Which program it plays comes from
// its own file name ("TUVAR.EXE"); its surroundings are the process's own.
struct Run {
  std::string program;  // full path of this executable
  std::string name;     // its file name without extension, in capitals
  std::string cwd;
  std::vector<std::string> params;
};

// The log every program appends to: NOXWALL_PROGRAMS_LOG when set, else
// NOXSUITE.LOG in the Windows directory.
std::string LogPath();

// Appends one line:  WHAT <tab> PROGRAM <tab> CURRENT DIRECTORY <tab> DETAILS
void Log(const Run& run, std::string_view what, std::string_view details);

// The behaviours; each returns the program's exit code.
int RecordOnly(const Run& run);
int Vaccinate(const Run& run);
int TransferSystem(const Run& run);
int OpenDocument(const Run& run);
int StayResident(const Run& run, const std::string& title);
int ServiceProgram(const Run& run);

}  // namespace nox::suite
