// Times the setup program from its start until its agreement window waits
// for the user (offscreen, under a script that ends there), beside a
// minimal Qt Widgets program that shows one window.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/demo_distribution.h"
#include "platform/machine_builder.h"

extern char** environ;

namespace {

// Runs a program to its end; returns the wall time in milliseconds, or a
// negative value when it could not run or ended with an unexpected code.
double TimeRun(const std::vector<std::string>& args, int expectedCode) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedCode) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const char* buildEnv = std::getenv("NOX_BUILD_DIR");
  const std::filesystem::path build = argc > 1 ? argv[1] : (buildEnv ? buildEnv : "build/bench");
  const int runs = argc > 2 ? std::atoi(argv[2]) : 15;

  const auto work = std::filesystem::temp_directory_path() /
                    ("nox-startup-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(work);
  nox::MachineOptions options;
  options.cdrom = nox::DemoDistribution();
  nox::CreateMachine(work / "machine", options);
  // An empty script: the run ends (code 3) as soon as the agreement waits.
  std::ofstream(work / "agreement.script") << "# ends at the agreement\n";
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  const std::vector<std::string> setup = {(build / "bin/noxwall-setup").string(), "--machine",
                                          (work / "machine").string(), "--script",
                                          (work / "agreement.script").string()};
  const std::vector<std::string> reference = {(build / "bench/minimal_qt_window").string()};

  std::vector<double> ours, theirs;
  for (int i = 0; i < runs; ++i) {
    ours.push_back(TimeRun(setup, 3));
    theirs.push_back(TimeRun(reference, 0));
  }
  std::filesystem::remove_all(work);
  if (*std::min_element(ours.begin(), ours.end()) < 0 ||
      *std::min_element(theirs.begin(), theirs.end()) < 0) {
    std::fprintf(stderr, "startup_bench: a run failed\n");
    return 1;
  }
  const double a = Median(ours), b = Median(theirs);
  std::printf("start-up to the agreement window (median of %d runs)\n", runs);
  std::printf("  noxwall-setup         %8.1f ms\n", a);
  std::printf("  minimal Qt window     %8.1f ms\n", b);
  std::printf("  ratio                 %8.2f (target: within 2x)\n", a / b);
  return 0;
}
