// noxwall-progman: the Program Manager of an emulated machine. It serves the
// DDE service PROGMAN on any topic and carries out the command strings it
// receives on the machine's Start Menu.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/dde_socket.h"
#include "platform/machine.h"
#include "platform/progman_commands.h"
#include "platform/program_groups.h"
#include "platform/system_info.h"
#include "machine_watch.h"
#include "progman_log.h"
#include "progman_server.h"

namespace {

// Printed for --help, and after any argument error.
constexpr const char* kUsage =
    "Usage: noxwall-progman --machine DIR\n"
    "\n"
    "Serves Program Manager's DDE service PROGMAN for the emulated machine in DIR\n"
    "until it is ended (SIGTERM or SIGINT, as `noxwall-machine progman DIR stop`\n"
    "does) or its machine is gone (DIR, or its socket DIR/run/dde/PROGMAN.sock,\n"
    "deleted or moved away). It carries out the commands CreateGroup, ShowGroup,\n"
    "AddItem, DeleteItem and DeleteGroup on the folders of the machine's Start\n"
    "Menu\\Programs, and records every command with its outcome in\n"
    "DIR/logs/progman.log.\n"
    "\n"
    "When NOXWALL_READY_FD names an open descriptor, it is closed as soon as the\n"
    "service answers.\n"
    "\n"
    "  --machine DIR  the machine directory\n"
    "  --help         show this text\n";

// The only path from a signal handler to the poll loop: the handler writes a byte to [1], and
// Serve hands [0] to server.Run as its stop descriptor.
int stopPipe[2] = {-1, -1};

// write may be called from a signal handler. The pipe does not block, so a full pipe makes write
// fail instead of hanging, and a byte already waiting wakes the loop anyway.
void OnStopSignal(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &byte, 1);
}

// The pipe is made before the handlers are installed, so a handler never writes to -1. SIGHUP also
// stops the service. SIGPIPE is ignored so that writing to a client that has gone returns an error
// instead of ending the process.
bool InstallStopSignals() {
  if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}

// Tells whoever started us that the service answers now.
void SignalReady() {
  // Only a fully numeric value above 2 is closed, so a bad value cannot close standard input,
  // output or error. The variable is then removed so that nothing started later inherits it.
  const char* value = std::getenv("NOXWALL_READY_FD");
  if (value == nullptr || *value == '\0') return;
  char* end = nullptr;
  const long fd = std::strtol(value, &end, 10);
  if (*end == '\0' && fd > 2) ::close(static_cast<int>(fd));
  ::unsetenv("NOXWALL_READY_FD");
}

// The pid file goes only while it names this process: a peer started since
// for a new machine at the same place keeps its own.
void RemovePidFile(const std::filesystem::path& pidFile) {
  std::ifstream in(pidFile);
  long pid = 0;
  if (!(in >> pid) || pid != ::getpid()) return;
  std::error_code ec;
  std::filesystem::remove(pidFile, ec);
}

// A command string is carried out command by command; the first failure
// ends it, as Program Manager does.
bool Execute(nox::ProgramGroups& groups, const nox::ProgmanLog& log, std::string_view text) {
  // A text that does not parse is logged whole, with the error and its position, and none of it is
  // carried out.
  const nox::ProgmanParse parse = nox::ParseProgmanCommands(text);
  if (!parse.ok()) {
    log.Write(std::string(text) + " -> failed: " + parse.error + " at " +
              std::to_string(parse.errorAt));
    return false;
  }
  bool ok = true;
  for (const nox::ProgmanCommand& command : parse.commands) {
    // Commands after a failure are still logged as not carried out, so each received command has
    // its line.
    if (!ok) {
      log.Write(command.text + " -> not carried out");
      continue;
    }
    const nox::ProgmanOutcome outcome = groups.Carry(command);
    log.Write(command.text + (outcome.ok ? " -> ok" : " -> failed: " + outcome.detail));
    ok = outcome.ok;
  }
  return ok;
}

int Serve(const std::filesystem::path& dir) {
  nox::Machine machine(dir);
  nox::SystemInfo& system = machine.System();
  // The last argument tells ProgramGroups whether the machine's platform is NT.
  nox::ProgramGroups groups(machine.Files(), nox::ProgramsFolder(system),
                            system.PlatformId() == nox::kPlatformNt);

  std::error_code ec;
  const std::filesystem::path serviceDir = nox::dde::ServiceDirectory(dir);
  // The service directory is kept to its owner. Errors are ignored here because Listen reports it
  // if the socket cannot be made.
  std::filesystem::create_directories(serviceDir, ec);
  std::filesystem::permissions(serviceDir, std::filesystem::perms::owner_all, ec);
  std::filesystem::create_directories(dir / "logs", ec);
  const nox::ProgmanLog log(dir / "logs" / "progman.log");

  const std::filesystem::path socketFile = nox::dde::ServiceSocket(serviceDir, "PROGMAN");
  // Both handlers hold groups and log by reference; those are declared before server, so they
  // outlive it.
  nox::ProgmanServer server(socketFile,
                            {[&](std::string_view text) { return Execute(groups, log, text); },
                             [&](const std::string& event) { log.Write(event); }});
  std::string error;
  // Only Listen sets error; when the pipe cannot be made, errno tells why.
  if (!InstallStopSignals() || !server.Listen(error)) {
    std::fprintf(stderr, "noxwall-progman: %s\n",
                 error.empty() ? std::strerror(errno) : error.c_str());
    return 1;
  }
  // Made after Listen, because MachineWatch needs the socket to exist already.
  nox::MachineWatch watch(dir, socketFile);
  const std::filesystem::path pidFile = dir / "run" / "progman.pid";
  // Written only once the service listens; RemovePidFile checks this pid before removing the file.
  std::ofstream(pidFile) << ::getpid() << "\n";
  log.Write("Program Manager started");
  SignalReady();

  // true only when the watch reports the machine gone; a stop signal makes Run return false.
  const bool machineGone =
      server.Run(stopPipe[0], {watch.Descriptor(), watch.IntervalMs(), [&] { return watch.Gone(); }});

  // Nothing more is written into a machine that is being deleted: a new
  // file would keep its directory from going.
  if (machineGone) return 0;
  log.Write("Program Manager ended");
  RemovePidFile(pidFile);
  return 0;
}

}  // namespace

// Takes --machine DIR or --machine=DIR, and the last one given wins. substr(10) skips
// "--machine=". "--machine" as the last argument is reported as unknown.
int main(int argc, char** argv) {
  std::filesystem::path dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--machine" && i + 1 < argc) {
      dir = argv[++i];
    } else if (arg.rfind("--machine=", 0) == 0) {
      dir = arg.substr(10);
    } else {
      std::fprintf(stderr, "noxwall-progman: unknown argument: %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "noxwall-progman: --machine DIR is required\n\n%s", kUsage);
    return 2;
  }
  // Errors thrown while the machine is opened or while serving are printed with exit status 1.
  try {
    return Serve(dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "noxwall-progman: %s\n", e.what());
    return 1;
  }
}
