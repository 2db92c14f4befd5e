#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32_error.h"

namespace nox {

// Refusals of a start, beside the file errors of win32_error.h.
inline constexpr Win32Error kErrorGenFailure = 31;
inline constexpr Win32Error kErrorBadExeFormat = 193;

// The exit status a process reports while it still runs.
inline constexpr std::uint32_t kStillActive = 259;

// The environment variable that names the descriptor a started program
// closes once it is ready for requests (see StartHostProcess).
inline constexpr const char* kReadyFdVariable = "NOXWALL_READY_FD";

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
};

// A started program: the handle through which the setup program watches it.
// Move-only. Dropping the handle leaves the program running (its end is
// collected later, so that no finished process lingers).
class Process {
 public:
  Process() = default;
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // False for a start that gave no process to watch.
  bool Valid() const { return pid_ > 0; }
  pid_t Id() const { return pid_; }

  // kStillActive while the process runs; then its exit code (128 plus the
  // signal number for a process ended by a signal). 0 without a process.
  std::uint32_t ExitStatus();
  // Blocks until the process has ended; its exit status.
  std::uint32_t Wait();
  // Readable once the process has ended; -1 without a process.
  int Descriptor() const { return pidfd_; }
  // Reaches end-of-file once the program has said it is ready for requests
  // (or has ended); -1 unless the start asked for it.
  int ReadyDescriptor() const { return readyFd_; }

 private:
  friend Result<Process> StartHostProcess(const HostCommand& command);
  void Release();

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int readyFd_ = -1;
  std::optional<std::uint32_t> status_;
};

// Starts a host process. Errors are the system's refusal as a Win32 error:
// 2 no such executable, 3 a missing directory, 5 not allowed,
// kErrorBadExeFormat not an executable format, kErrorGenFailure anything else.
Result<Process> StartHostProcess(const HostCommand& command);

// The host path of an executable found in PATH, if any.
std::optional<std::filesystem::path> FindHostExecutable(const std::string& name);

}  // namespace nox
