#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell_execute.h"
#include "platform/win32_error.h"

namespace nox {

// The environment variable that names the descriptor a started program
// closes once it is ready for requests (see StartHostProcess).
inline constexpr const char* kReadyFdVariable = "NOXWALL_READY_FD";

// Processes whose handle was dropped while they ran: collected whenever
// another process of the same owner is started or dropped, and when the
// owner goes, so that none lingers as a zombie.
struct OrphanedProcesses {
  std::vector<pid_t> pids;

  ~OrphanedProcesses() { Collect(); }
  void Collect();
};

// How a host process is started. Texts are host (UTF-8) text.
struct HostCommand {
  std::filesystem::path executable;    // absolute host path
  std::vector<std::string> arguments;  // argv, the first one included
  std::filesystem::path workingDir;
  // Set on top of the setup program's own environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Gives the program a pipe to close when it is ready for requests; its
  // number is in NOXWALL_READY_FD.
  bool readyPipe = false;
  // Where the process goes when its handle is dropped while it runs; none
  // leaves its end to the host.
  std::shared_ptr<OrphanedProcesses> orphans;
};

// What the emulated backend keeps of a started host process. A process
// ended by a signal reports 128 plus the signal number. A handle dropped
// while its process runs leaves the end to be collected later, so that no
// finished process lingers.
struct Process::State {
  pid_t pid = -1;
  int pidfd = -1;  // readable once the process has ended
  // Reaches end-of-file once the program has said it is ready for requests
  // (or has ended); -1 unless the start asked for it.
  int readyFd = -1;
  std::optional<std::uint32_t> status;
  std::shared_ptr<OrphanedProcesses> orphans;

  ~State();
  std::uint32_t ExitStatus();
};

// The host's id of a started process; -1 without one.
pid_t HostProcessId(const Process& process);
// The descriptor of Process::State::readyFd; -1 without one.
int ReadyDescriptor(const Process& process);

// Starts a host process. Errors are the system's refusal as a Win32 error:
// 2 no such executable, 3 a missing directory, 5 not allowed,
// kErrorBadExeFormat not an executable format, kErrorGenFailure anything else.
Result<Process> StartHostProcess(const HostCommand& command);

// The host path of an executable found in PATH, if any.
std::optional<std::filesystem::path> FindHostExecutable(const std::string& name);

}  // namespace nox
