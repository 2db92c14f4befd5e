/*
 * Starts and stops a machine directory's noxwall-progman peer as a detached background process.
 * The peer is known by the pid file under run/, checked against /proc so that a reused process
 * number is not mistaken for it. Starting hands the child the write end of a pipe through
 * NOXWALL_READY_FD, blocks until that pipe reaches its end, then checks whether the child has
 * already exited. Stopping sends SIGTERM and waits up to five seconds on a pidfd.
 */
#include "machine_progman.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace nox {
namespace {

constexpr int kStopTimeoutMs = 5000;

std::filesystem::path PidFile(const std::filesystem::path& machineDir) {
  return machineDir / "run" / "progman.pid";
}

// The peer that the pid file names, if it still runs (a process that has
// taken over its number since does not count).
pid_t RunningPeer(const std::filesystem::path& machineDir) {
  std::ifstream in(PidFile(machineDir));
  long pid = 0;
  // A missing file, unreadable contents or a number that is not positive means no peer.
  if (!(in >> pid) || pid <= 0) return 0;
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::stringstream text;
  text << cmdline.rdbuf();
  // The process must have noxwall-progman in its command line to count as the peer.
  return text.str().find("noxwall-progman") == std::string::npos ? 0 : static_cast<pid_t>(pid);
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  // Reads until end of file or a read error.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

}  // namespace

bool StartProgmanPeer(const std::filesystem::path& machineDir, std::string& message) {
  // A peer that already runs counts as success and is not touched.
  if (const pid_t pid = RunningPeer(machineDir)) {
    message = "Program Manager already runs (process " + std::to_string(pid) + ")";
    return true;
  }
  const std::filesystem::path program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "noxwall-progman";
  int ready[2], errors[2];
  // The ready pipe's write end goes to the peer under its own number.
  if (::pipe2(ready, 0) != 0 || ::fcntl(ready[0], F_SETFD, FD_CLOEXEC) != 0 ||
      ::pipe2(errors, O_CLOEXEC) != 0) {
    message = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // lives on after this tool

  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // Any NOXWALL_READY_FD inherited from this process is dropped so that only the new descriptor
    // is passed; 17 is the length of "NOXWALL_READY_FD=".
    if (std::strncmp(*e, "NOXWALL_READY_FD=", 17) != 0) env.emplace_back(*e);
  }
  env.emplace_back("NOXWALL_READY_FD=" + std::to_string(ready[1]));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program.string(), flag = "--machine", dir = machineDir.string();
  char* argv[] = {path.data(), flag.data(), dir.data(), nullptr};

  pid_t pid = 0;
  const int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent then closes its write ends. Otherwise the reads below would never see end of file,
  // because this process would still hold a writer.
  posix_spawnattr_destroy(&attributes);
  ::close(ready[1]);
  ::close(errors[1]);
  if (rc != 0) {
    ::close(ready[0]);
    ::close(errors[0]);
    message = "cannot start " + path + ": " + std::strerror(rc);
    return false;
  }
  // Returns once the peer closes its copy of the descriptor or exits.
  ReadAll(ready[0]);  // the end of the pipe: ready, or gone
  ::close(ready[0]);
  int status = 0;
  // WNOHANG only collects a child that has already exited; its stderr then gives the reason. A
  // child still running is taken as started.
  if (::waitpid(pid, &status, WNOHANG) == pid) {
    message = "Program Manager did not start: " + ReadAll(errors[0]);
    ::close(errors[0]);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return false;
  }
  ::close(errors[0]);
  message = "Program Manager runs (process " + std::to_string(pid) + ")";
  return true;
}

bool StopProgmanPeer(const std::filesystem::path& machineDir, std::string& message) {
  const pid_t pid = RunningPeer(machineDir);
  if (pid == 0) {
    message = "Program Manager does not run";
    return true;
  }
  // The pidfd is opened before the signal so the wait refers to this process. When it cannot be
  // opened (-1), nothing is waited for and the peer is assumed to have ended.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (::kill(pid, SIGTERM) != 0) {
    if (pidfd >= 0) ::close(pidfd);
    message = "cannot end process " + std::to_string(pid) + ": " + std::strerror(errno);
    return false;
  }
  bool ended = true;
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    // The pidfd becomes readable when the process exits; a timeout returns 0, so the peer counts
    // as not ended.
    ended = ::poll(&p, 1, kStopTimeoutMs) > 0;
    ::close(pidfd);
  }
  if (!ended) {
    message = "Program Manager (process " + std::to_string(pid) + ") did not end";
    return false;
  }
  message = "Program Manager ended";
  return true;
}

}  // namespace nox
