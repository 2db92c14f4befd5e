// noxwall-setup-headless: the setup program on an emulated Windows machine
// without windows, its user played by a script. It needs no display and no
// Qt, and journals what noxwall-setup journals.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_setup.h"
#include "app/host_options.h"
#include "app/run_journal.h"
#include "app/script.h"
#include "demo/demo_host.h"
#include "platform/ansi_string.h"
#include "platform/emulated/machine/emulated_machine.h"

namespace {

// Starts every message on standard error, and is the name handed to the demo machine and to the
// script player.
constexpr const char* kProgram = "noxwall-setup-headless";
// The screen the windows would be placed on.
constexpr int kScreenWidth = 1024, kScreenHeight = 768;

// Reports on standard error and returns the code that the usage text gives as 2, for bad options,
// machine or script.
int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return nox::kExitUsage;
}

constexpr const char* kUsage =
    "Usage: noxwall-setup-headless --script FILE [OPTIONS] [--] [SETUP ARGUMENTS]\n"
    "\n"
    "Runs NOXWALL Setup on an emulated Windows machine without windows: the\n"
    "script plays the user, as it does for noxwall-setup. The setup arguments\n"
    "(/B, /LAN) are the program's own command line.\n"
    "\n"
    "Options:\n"
    "  --script FILE      play the user from FILE (required)\n"
    "  --machine DIR      the machine directory (default: the demo machine in\n"
    "                     ${XDG_DATA_HOME:-$HOME/.local/share}/noxwall/demo-machine,\n"
    "                     created on first use)\n"
    "  --exe DOSPATH      the DOS path the program was started as (default D:\\SETUP.EXE)\n"
    "  --journal FILE     write what happens as JSON Lines to FILE\n"
    "  --help             show this text\n"
    "\n"
    "Exit codes: 0 the program ended; 1 an error in the unattended network run;\n"
    "2 bad options, machine or script file; 3 the script ran out while the\n"
    "program waited for the user; 4 a script command did not fit the moment;\n"
    "5 the run ended as with 0, but the journal could not be written.\n";

}  // namespace

int main(int argc, char** argv) {
  // argv[0] is left out; everything else, the setup arguments included, goes to the shared parser.
  auto parsed = nox::ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (auto* error = std::get_if<nox::HostOptionsError>(&parsed)) {
    return Fail(error->message + " (see --help)");
  }
  const nox::HostOptions& options = std::get<nox::HostOptions>(parsed);
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A display or screenshots are refused rather than ignored, since nothing here draws.
  if (options.screenshots || options.display) return Fail("there are no windows to show or picture here");
  if (!options.script) return Fail("a script is needed to play the user (--script FILE)");
  auto script = nox::LoadScript(*options.script);
  if (auto* error = std::get_if<std::string>(&script)) return Fail(*error);

  // Without --machine the demo directory is used and created when needed. A directory given with
  // --machine is never created and must already exist.
  const std::filesystem::path machineDir = options.machine.value_or(nox::DefaultDemoMachineDir());
  std::unique_ptr<nox::EmulatedMachine> machine;
  // Making the demo machine and opening any machine may both throw; either case becomes the
  // bad-machine exit with the directory named.
  try {
    if (!options.machine) nox::EnsureDemoMachine(machineDir, kProgram);
    if (!std::filesystem::is_directory(machineDir)) return Fail("there is no machine at " + machineDir.string());
    machine = std::make_unique<nox::EmulatedMachine>(machineDir);
  } catch (const std::exception& error) {
    return Fail("cannot use the machine " + machineDir.string() + ": " + error.what());
  }

  nox::Journal journal;
  // Without --journal the journal is never opened; a journal file that cannot be written stops the
  // run before it starts.
  if (options.journal && !journal.Open(*options.journal)) {
    return Fail("cannot write the journal " + options.journal->string());
  }
  nox::ScriptPlayer player(
      std::get<std::vector<nox::ScriptCommand>>(std::move(script)), journal, &machine->Files(),
      [machineDir](char drive, const std::optional<std::filesystem::path>& hostDir) {
        return nox::ChangeMachineMedium(machineDir, drive, hostDir);
      },
      machineDir, kProgram);

  std::vector<std::string> parameters;
  // The arguments come in as UTF-8 and are handed on in code page 1252, as is the exe path below.
  for (const std::string& argument : options.programArguments) parameters.push_back(nox::AnsiFromUtf8(argument));
  // The default DOS path is used when --exe is absent.
  nox::RunHeadless(*machine, journal, player, nox::AnsiFromUtf8(options.exe.value_or(nox::kDefaultExePath)),
                   std::move(parameters), kScreenWidth, kScreenHeight);
}
