#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/emulated/machine/emulated_machine.h"

namespace nox::standin {

// One run of a stand-in program: who it is, where, and with what. Texts are
// code page 1252, as the programs of the machine see them.
class Standin {
 public:
  Standin(std::filesystem::path machineDir, std::string program, std::string cwd, std::vector<std::string> params);

  const std::filesystem::path& MachineDir() const { return machineDir_; }
  const std::string& Program() const { return program_; }
  const std::string& Cwd() const { return cwd_; }
  const std::vector<std::string>& Params() const { return params_; }
  // The directory that holds the program ("C:\NOXWALL") and its drive's root.
  std::string ProgramDir() const;
  std::string ProgramRoot() const;

  // The machine, opened on first use with the program's current directory
  // made current. Throws MachineError.
  EmulatedMachine& Pc();

  // Appends one line to <machine>/logs/programs.log:
  //   WHAT <tab> PROGRAM <tab> CURRENT DIRECTORY <tab> DETAILS
  void Log(std::string_view what, std::string_view details);

 private:
  std::filesystem::path machineDir_;
  std::string program_;
  std::string cwd_;
  std::vector<std::string> params_;
  std::optional<EmulatedMachine> machine_;
};

// Tells whoever started the program that it is ready for requests.
void SignalReady();

// The behaviours; each returns the program's exit code.
int RecordOnly(Standin& run);
int Vaccinate(Standin& run);
int TransferSystem(Standin& run);
int OpenDocument(Standin& run);
int StayResident(Standin& run, const std::string& title);

}  // namespace nox::standin
