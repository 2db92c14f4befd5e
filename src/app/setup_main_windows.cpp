// SETUP.EXE: the setup program of the Windows build, on the computer it runs
// on, with its windows in plain Win32; a script may play its user on them,
// or (--headless) on the windows' logic alone.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/headless_setup.h"
#include "app/host_options.h"
#include "app/parent_console_win32.h"
#include "app/run_journal.h"
#include "app/script.h"
#include "app/setup_application_win32.h"
#include "platform/win32/win32_machine.h"

namespace {

// Starts every message on standard error and names the program to the script player.
constexpr const char* kProgram = "SETUP.EXE";

// Prints the message and returns the code that the usage text gives as 2, for bad options or a bad
// script file.
int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return nox::kExitUsage;
}

constexpr const char* kUsage =
    "Usage: SETUP.EXE [OPTIONS] [--] [/B] [/LAN]\n"
    "\n"
    "Installs NOXWALL on this computer. The user clicks through its windows, or\n"
    "a script plays the user on them (one command a line, as for\n"
    "noxwall-setup). /B and /LAN are the program's own command line. Paths are\n"
    "Windows paths (C:\\..., or Z:\\... under Wine).\n"
    "\n"
    "Options:\n"
    "  --script FILE          play the user from FILE\n"
    "  --journal FILE         write what happens as JSON Lines to FILE\n"
    "  --screenshots DIR      save a PNG of each window, page and message box\n"
    "  --headless             no windows: the script plays the user on the\n"
    "                         windows' logic alone (needs --script)\n"
    "  --record-restart FILE  append a restart that the user accepted to FILE\n"
    "                         instead of restarting the computer\n"
    "  --help                 show this text\n"
    "\n"
    "Exit codes: 0 the program ended; 1 an error in the unattended network run;\n"
    "2 bad options or script file; 3 the script ran out while the program\n"
    "waited for the user; 4 a script command did not fit the moment;\n"
    "5 the run ended as with 0, but the journal could not be written.\n";

// The options of this program alone are taken out of the host options
// before the shared ones are read.
struct OwnOptions {
  // Set by --record-restart and handed to the machine as its restart record.
  std::optional<std::filesystem::path> restartRecord;
  bool headless = false;
  // Set when --record-restart has no value; main then fails before the shared options are parsed.
  std::optional<std::string> error;
};

OwnOptions TakeOwnOptions(std::vector<std::string>& args) {
  OwnOptions own;
  // Only the leading options are scanned. The scan stops at the first argument that does not start
  // with "--", or at "--" itself, so /B, /LAN and whatever follows "--" are left alone. The index
  // moves on only when nothing was erased.
  for (std::size_t i = 0; i < args.size() && args[i].rfind("--", 0) == 0 && args[i] != "--";) {
    if (args[i] == "--headless") {
      own.headless = true;
      // Erasing moves the next argument into place i, so i stays where it is.
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (args[i] != "--record-restart") {
      // A shared option's value is skipped with it.
      const bool takesValue = args[i].find('=') == std::string::npos && args[i] != "--help" &&
                              args[i] != "--display";
      i += takesValue ? 2 : 1;
      continue;
    }
    // A missing or empty value is refused.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      own.error = "--record-restart needs a value";
      return own;
    }
    own.restartRecord = args[i + 1];
    // The option and its value are both removed, so the shared parser never sees them.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  }
  return own;
}

// The path this program was started as, in code page 1252.
std::string OwnPath() {
  char path[MAX_PATH] = {};
  // GetModuleFileNameA returns the length without the terminator, or MAX_PATH when the path was
  // cut short; a cut path becomes an empty string.
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length < MAX_PATH ? length : 0);
}

}  // namespace

int main(int argc, char** argv) {
  // Runs before anything is printed, --help and the errors below included.
  nox::UseParentConsole();
  std::vector<std::string> args(argv + 1, argv + argc);
  const OwnOptions own = TakeOwnOptions(args);
  if (own.error) return Fail(*own.error + " (see --help)");
  auto parsed = nox::ParseHostOptions(args);
  if (auto* error = std::get_if<nox::HostOptionsError>(&parsed)) {
    return Fail(error->message + " (see --help)");
  }
  const nox::HostOptions& options = std::get<nox::HostOptions>(parsed);
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // These options are meant for an emulated machine; here they end the run with the bad-options
  // code.
  if (options.machine || options.exe || options.display) {
    return Fail("this program installs on the computer it runs on: --machine, --exe and --display are "
                "options of the Linux build");
  }
  // A headless run needs a script to play the user and has nothing to take screenshots of.
  if (own.headless && (!options.script || options.screenshots)) {
    return Fail("--headless needs --script FILE, and has no windows to picture (see --help)");
  }
  // Without --script the list stays empty: the windowed run then gets no player, and the user
  // works the windows.
  std::vector<nox::ScriptCommand> commands;
  if (options.script) {
    auto script = nox::LoadScript(*options.script);
    if (auto* error = std::get_if<std::string>(&script)) return Fail(*error);
    commands = std::get<std::vector<nox::ScriptCommand>>(std::move(script));
  }

  nox::Win32MachineOptions machineOptions;
  machineOptions.restartRecord = own.restartRecord;
  nox::Win32Machine machine(machineOptions);
  nox::Journal journal;
  if (options.journal && !journal.Open(*options.journal)) {
    return Fail("cannot write the journal " + options.journal->string());
  }
  // The drives of a real computer change their media by hand.
  nox::ScriptPlayer player(
      std::move(commands), journal, &machine.Files(),
      [](char, const std::optional<std::filesystem::path>&) {
        // Every insert or eject therefore becomes a script mistake, exit code 4, with this text.
        return std::string("the script cannot change a medium on this computer: insert it by hand");
      },
      std::filesystem::current_path(), kProgram);
  // The command line is in the code page of the system already.
  if (!own.headless) {
    // RunWindowed never returns, so the headless run below is reached only with --headless.
    nox::RunWindowed(machine, journal, options.script ? &player : nullptr, options.screenshots, OwnPath(),
                     options.programArguments);
  }
  // The real screen's size is handed on as the screen the windows would be placed on.
  nox::RunHeadless(machine, journal, player, OwnPath(), options.programArguments, GetSystemMetrics(SM_CXSCREEN),
                   GetSystemMetrics(SM_CYSCREEN));
}
