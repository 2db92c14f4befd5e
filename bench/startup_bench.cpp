// Times the setup program from its start until its agreement window waits
// for the user (offscreen, under a script that ends there), beside a
// minimal Qt Widgets program that shows one window.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/demo_distribution.h"
#include "platform/machine_builder.h"

extern char** environ;

namespace {

struct Timing {
  double wall = -1;  // milliseconds; negative when the run failed
  double cpu = -1;   // user and system time of the process
};

// Runs a program to its end with its output discarded; a run that cannot
// start or ends with another code than expected has negative times.
Timing TimeRun(const std::vector<std::string>& args, int expectedCode) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedCode) return {};
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const char* buildEnv = std::getenv("NOX_BUILD_DIR");
  const std::filesystem::path build = argc > 1 ? argv[1] : (buildEnv ? buildEnv : "build/bench");
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;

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

  // The runs start the machine's Program Manager, which stays as a shell
  // does: it is ended with the machine, whatever the outcome.
  auto cleanUp = [&] {
    TimeRun({(build / "bin/noxwall-machine").string(), "progman", (work / "machine").string(), "stop"}, 0);
    std::filesystem::remove_all(work);
  };
  std::vector<double> oursWall, oursCpu, theirsWall, theirsCpu;
  for (int i = 0; i < runs; ++i) {
    for (auto [args, code, wall, cpu] : {std::tuple{&setup, 3, &oursWall, &oursCpu},
                                         std::tuple{&reference, 0, &theirsWall, &theirsCpu}}) {
      Timing t = TimeRun(*args, code);
      if (t.wall < 0) {
        std::fprintf(stderr, "startup_bench: a run of %s failed\n", (*args)[0].c_str());
        cleanUp();
        return 1;
      }
      wall->push_back(t.wall);
      cpu->push_back(t.cpu);
    }
  }
  cleanUp();

  const double wallA = Median(oursWall), wallB = Median(theirsWall);
  const double cpuA = Median(oursCpu), cpuB = Median(theirsCpu);
  std::printf("start-up to the agreement window, median of %d runs   wall        cpu\n", runs);
  std::printf("  noxwall-setup                                %8.1f ms %8.1f ms\n", wallA, cpuA);
  std::printf("  minimal Qt window (reference)                %8.1f ms %8.1f ms\n", wallB, cpuB);
  std::printf("  ratio (target: within 2x)                    %8.2f    %8.2f\n", wallA / wallB,
              cpuA / cpuB);
  return 0;
}
