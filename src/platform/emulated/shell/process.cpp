/*
 * Starts and tracks host processes for the emulated shell. StartHostProcess builds the environment
 * and argv, sends the standard streams to /dev/null, can give the child a ready pipe, and wraps
 * the pid, a pidfd and the pipe's read end in a Process::State. ExitStatus reaps without blocking
 * and caches the result, because a reaped pid cannot be waited for again; Wait blocks on the pidfd
 * or on waitpid. A State dropped while its process runs hands the pid to a shared
 * OrphanedProcesses list, which is reaped later so that no zombie remains.
 */
#include "platform/emulated/shell/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

extern char** environ;

namespace nox {
namespace {

std::uint32_t StatusFromWait(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  // A process ended by SIGKILL (9) thus reports 137.
  if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return kErrorGenFailure;
}

Win32Error ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM: return kErrorAccessDenied;
    case ENOEXEC:
    case ELIBBAD: return kErrorBadExeFormat;
    default: return kErrorGenFailure;
  }
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  // Setting fd to -1 makes a second call do nothing, which the destructor and the error paths rely
  // on.
  fd = -1;
}

// The setup program's environment with the command's variables set on top.
std::vector<std::string> BuildEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
  // The map keeps one entry per name, lets extra override an inherited value and orders the result
  // by name; entries without '=' are dropped.
  std::map<std::string, std::string> vars;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t eq = text.find('=');
    if (eq != std::string::npos) vars[text.substr(0, eq)] = text.substr(eq + 1);
  }
  for (const auto& [name, value] : extra) vars[name] = value;
  std::vector<std::string> env;
  for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  // The pointers point into texts, which must stay alive and unchanged while they are used; the
  // final nullptr ends the array.
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

int OpenPidFd(pid_t pid) {
  // syscall gives -1 on failure, leaving pidfd at -1 so that Wait falls back to a blocking
  // waitpid.
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace

void OrphanedProcesses::Collect() {
  std::erase_if(pids, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    // A pid leaves the list once reaped, or when waitpid reports it is not a child (ECHILD); one
    // still running stays for the next Collect.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

std::uint32_t Process::State::ExitStatus() {
  if (pid <= 0) return 0;
  if (status) return *status;
  int raw = 0;
  const pid_t r = ::waitpid(pid, &raw, WNOHANG);
  if (r == 0) return kStillActive;
  // A waitpid error is cached as kErrorGenFailure, so that pid is never waited for again.
  status = r == pid ? StatusFromWait(raw) : kErrorGenFailure;
  return *status;
}

Process::State::~State() {
  // Only a process still running goes to the orphan list; the ExitStatus call reaps one that has
  // just ended. Without an orphan list, a running process is left to the host.
  if (pid > 0 && !status && ExitStatus() == kStillActive && orphans) orphans->pids.push_back(pid);
  CloseFd(pidfd);
  CloseFd(readyFd);
  // Collecting here also reaps earlier orphans that have ended since.
  if (orphans) orphans->Collect();
}

Process::Process() = default;
Process::Process(std::unique_ptr<State> state) : state_(std::move(state)) {}
Process::~Process() = default;
Process::Process(Process&& other) noexcept = default;
Process& Process::operator=(Process&& other) noexcept = default;

bool Process::Valid() const { return state_ && state_->pid > 0; }

std::uint32_t Process::ExitStatus() { return state_ ? state_->ExitStatus() : 0; }

std::uint32_t Process::Wait() {
  if (!state_) return 0;
  State& s = *state_;
  while (s.ExitStatus() == kStillActive) {
    if (s.pidfd >= 0) {
      // poll returns once the pidfd is readable, that is once the process has ended; the loop then
      // reaps it through ExitStatus.
      pollfd p{s.pidfd, POLLIN, 0};
      ::poll(&p, 1, -1);
    } else {
      int raw = 0;
      if (::waitpid(s.pid, &raw, 0) == s.pid) s.status = StatusFromWait(raw);
    }
  }
  return s.ExitStatus();
}

WaitHandle Process::EndHandle() const {
  return state_ && state_->pidfd >= 0 ? WaitHandle{state_->pidfd} : kNoWaitHandle;
}

pid_t HostProcessId(const Process& process) { return process.Valid() ? process.Backend()->pid : -1; }

int ReadyDescriptor(const Process& process) { return process.Backend() ? process.Backend()->readyFd : -1; }

Result<Process> StartHostProcess(const HostCommand& command) {
  // Earlier orphans are reaped first, so the list does not grow with every start.
  if (command.orphans) command.orphans->Collect();
  std::vector<std::pair<std::string, std::string>> variables = command.environment;
  int readyPipe[2] = {-1, -1};
  if (command.readyPipe) {
    if (::pipe2(readyPipe, O_CLOEXEC) != 0) return Failure<Process>(kErrorGenFailure);
    // Only the program started now may keep the writing end.
    ::fcntl(readyPipe[1], F_SETFD, 0);
    // An inherited descriptor keeps its number in the child, so the variable names it there.
    variables.emplace_back(kReadyFdVariable, std::to_string(readyPipe[1]));
  }
  std::vector<std::string> env = BuildEnvironment(variables);
  std::vector<std::string> argv = command.arguments;
  // Without arguments, argv[0] is the executable path.
  if (argv.empty()) argv.push_back(command.executable.string());
  std::vector<char*> envp = Pointers(env);
  std::vector<char*> argp = Pointers(argv);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!command.workingDir.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, command.workingDir.c_str());
  }
  // A program started from a windowed program shares no console with it:
  // one that stays running (Program Manager) must not hold our output open.
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno.
  const int error = ::posix_spawn(&pid, command.executable.c_str(), &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its writing end whether or not the spawn worked, so the read end reaches
  // end-of-file once the child has closed its copy or has ended.
  CloseFd(readyPipe[1]);
  if (error != 0) {
    // On failure no State owns the read end, so it is closed here.
    CloseFd(readyPipe[0]);
    return Failure<Process>(ErrorFromErrno(error));
  }
  auto state = std::make_unique<Process::State>();
  state->pid = pid;
  state->pidfd = OpenPidFd(pid);
  state->readyFd = readyPipe[0];
  state->orphans = command.orphans;
  return Success(Process(std::move(state)));
}

std::optional<std::filesystem::path> FindHostExecutable(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view dirs = path;
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    // Empty PATH entries are skipped, not taken as the current directory.
    if (dir.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    // The first directory holding a non-directory file of that name with execute permission wins.
    if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace nox
