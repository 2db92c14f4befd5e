#pragma once

// Real Wine for the tests that need it: whether it is installed, a prefix
// that wineboot made (once per build directory, copied for each test), and
// a session that runs Wine's programs on a prefix and stops its wineserver
// at the end.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "setup_process.h"

namespace nox::e2e {

inline bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / tool;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Why the tests that need Wine cannot run here; nothing when they can.
inline std::optional<std::string> WineMissing() {
  for (const char* tool : {"wine", "wineboot", "wineserver", "xvfb-run"}) {
    if (!OnPath(tool)) {
      return std::string(tool) + " is not installed: this test needs Wine and Xvfb (bash scripts/install-deps.sh)";
    }
  }
  return std::nullopt;
}

struct HostRun {
  int code = -1;  // -1: killed at the time limit
  std::string out;  // stdout and stderr together
};

// Runs a host program in a process group of its own with environment
// changes; at the time limit the whole group is killed, so that nothing it
// started (Xvfb, wineserver) outlives a run that hung.
inline HostRun RunHost(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                       const fs::path& outFile, int seconds) {
  const pid_t child = fork();
  if (child == 0) {
    ::setpgid(0, 0);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::setpgid(child, child);
  HostRun result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-child, SIGKILL);
      ::waitpid(child, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (status != -1 && WIFEXITED(status)) result.code = WEXITSTATUS(status);
  result.out = Slurp(outFile);
  return result;
}

inline std::map<std::string, std::string> WineEnvironment(const fs::path& prefix) {
  return {{"WINEPREFIX", fs::absolute(prefix).string()}, {"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
}

// Ends the wineserver of a prefix and every Wine process on it, and waits
// until they are gone.
inline void StopWineServer(const fs::path& prefix, const fs::path& outFile) {
  RunHost({"wineserver", "-k"}, WineEnvironment(prefix), outFile, 30);
  RunHost({"wineserver", "-w"}, WineEnvironment(prefix), outFile, 30);
}

// Boots a prefix with wineboot under a virtual display of its own: a new
// prefix (WINEARCH as given), or one that exists (an update). Xvfb and the
// wineserver have ended when it returns.
inline HostRun BootWithWine(const fs::path& prefix, const std::string& arch, const fs::path& outFile) {
  std::map<std::string, std::string> env = WineEnvironment(prefix);
  if (!arch.empty()) env["WINEARCH"] = arch;
  const std::string boot = fs::exists(prefix / "system.reg") ? "wineboot -u" : "wineboot -i";
  HostRun run = RunHost({"xvfb-run", "-a", "sh", "-c", boot + " && wineserver -w"}, env, outFile, 600);
  StopWineServer(prefix, outFile.string() + ".stop");
  return run;
}

inline std::string WineVersion(const fs::path& outFile) {
  std::string version = RunHost({"wine", "--version"}, {}, outFile, 30).out;
  for (char& c : version) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  }
  return version;
}

// A prefix as wineboot makes it for the installed Wine. It is made once per
// build directory and Wine version (under a lock, so that tests running side
// by side wait for the one that makes it) and must not be changed: tests
// copy it with CopyPrefix.
inline fs::path BootedPrefix(const std::string& arch) {
  const fs::path cache = BuildDir() / "wine-prefixes";
  fs::create_directories(cache);
  const int lock = ::open((cache / "lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + cache.string());
  const fs::path ready = cache / (arch + "-" + WineVersion(cache / "version.txt"));
  if (!fs::exists(ready / "system.reg")) {
    const fs::path making = cache / (arch + ".making");
    fs::remove_all(making);
    const HostRun boot = BootWithWine(making, arch, cache / "wineboot.txt");
    if (boot.code != 0 || !fs::exists(making / "system.reg")) {
      ::close(lock);
      throw std::runtime_error("wineboot failed (" + std::to_string(boot.code) + "): " + boot.out);
    }
    fs::rename(making, ready);
  }
  ::close(lock);
  return ready;
}

// Copies a prefix. Wine's DLLs and programs (a gigabyte on a 64-bit prefix)
// are hard links: nothing writes into them; every other file is copied.
inline void CopyPrefix(const fs::path& from, const fs::path& to) {
  const std::vector<fs::path> shared = {"drive_c/windows/system32", "drive_c/windows/syswow64",
                                        "drive_c/windows/winsxs"};
  fs::create_directories(to);
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = it->path().lexically_relative(from);
    const fs::path target = to / relative;
    if (it->is_symlink()) {
      fs::copy_symlink(it->path(), target);
    } else if (it->is_directory()) {
      fs::create_directory(target);
    } else {
      bool link = false;
      for (const fs::path& dir : shared) {
        const fs::path inside = relative.lexically_relative(dir);
        link = link || (!inside.empty() && *inside.begin() != "..");
      }
      if (link) {
        fs::create_hard_link(it->path(), target);
      } else {
        fs::copy_file(it->path(), target);
      }
    }
  }
}

// Wine's programs run on one prefix; its wineserver and every Wine process
// on the prefix are stopped when the session ends.
class WineSession {
 public:
  WineSession(fs::path prefix, fs::path workDir) : prefix_(std::move(prefix)), workDir_(std::move(workDir)) {}
  ~WineSession() { StopWineServer(prefix_, workDir_ / "wineserver.txt"); }
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  HostRun Wine(std::vector<std::string> args) {
    args.insert(args.begin(), "wine");
    return RunHost(args, WineEnvironment(prefix_), workDir_ / "wine.txt", 120);
  }

  // A value as Wine's reg.exe lists it ("REG_SZ C:\\X"); nothing when it
  // finds none. An empty name is the default value; view is "/reg:32",
  // "/reg:64" or "" for the program's own.
  std::optional<std::string> RegQuery(const std::string& key, const std::string& name, const std::string& view) {
    std::vector<std::string> args = {"reg", "query", key};
    if (name.empty()) {
      args.push_back("/ve");
    } else {
      args.insert(args.end(), {"/v", name});
    }
    if (!view.empty()) args.push_back(view);
    const HostRun run = Wine(args);
    if (run.code != 0) return std::nullopt;
    // "    NAME    REG_SZ    DATA"
    const std::string shown = name.empty() ? "(Default)" : name;
    std::size_t at = run.out.find("    " + shown + "    REG_");
    if (at == std::string::npos) return std::nullopt;
    at += 4 + shown.size() + 4;
    std::string line = run.out.substr(at, run.out.find_first_of("\r\n", at) - at);
    const std::size_t gap = line.find("    ");
    if (gap != std::string::npos) line.replace(gap, 4, " ");
    return line;
  }

 private:
  fs::path prefix_;
  fs::path workDir_;
};

// Whether a Windows program runs on a prefix: a process whose command line
// names it and whose environment names the prefix.
inline bool WineProgramRuns(const fs::path& prefix, const std::string& program) {
  const std::string wanted = "WINEPREFIX=" + fs::absolute(prefix).string();
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
    const std::string pid = e.path().filename().string();
    if (pid.empty() || !std::isdigit(static_cast<unsigned char>(pid[0]))) continue;
    std::string cmdline = Slurp(e.path() / "cmdline");
    for (char& c : cmdline) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (cmdline.find(program) == std::string::npos) continue;
    const std::string environ = Slurp(e.path() / "environ");
    if (environ.find(wanted + '\0') != std::string::npos) return true;
  }
  return false;
}

}  // namespace nox::e2e
