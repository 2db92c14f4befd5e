#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace nox::test {

// The directory of the built programs: NOX_BUILD_DIR/bin, or bin/ beside
// the test program's own directory.
inline std::filesystem::path BuiltProgramsDir() {
  if (const char* build = std::getenv("NOX_BUILD_DIR")) return std::filesystem::path(build) / "bin";
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

// The Program Manager peer of a machine, run as its own process and ended
// (SIGTERM) when the object goes.
class ProgmanPeer {
 public:
  ProgmanPeer() = default;
  ~ProgmanPeer() { Stop(); }
  ProgmanPeer(const ProgmanPeer&) = delete;
  ProgmanPeer& operator=(const ProgmanPeer&) = delete;

  // Starts the peer and returns once it answers (it closes its ready pipe).
  void Start(const std::filesystem::path& machineDir) {
    const std::string program = (BuiltProgramsDir() / "noxwall-progman").string();
    if (!std::filesystem::exists(program)) throw std::runtime_error("not built: " + program);
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back("NOXWALL_READY_FD=" + std::to_string(ready[1]));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string dir = machineDir.string();
    std::string flag = "--machine";
    char* argv[] = {const_cast<char*>(program.c_str()), flag.data(), dir.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (rc != 0) {
      ::close(ready[0]);
      pid_ = -1;
      throw std::runtime_error("cannot start " + program);
    }
    char byte;
    while (::read(ready[0], &byte, 1) > 0) {
    }
    ::close(ready[0]);
  }

  // Ends the peer as the system ends a program, and waits for its end; its
  // exit status.
  int Stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace nox::test
