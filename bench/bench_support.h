#pragma once

#include <poll.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/user_interface.h"

namespace nox::bench {

// A user who is never asked anything: every box takes its first button and
// events have nothing to do.
class QuietUi : public UserInterface {
 public:
  Button ShowMessage(MessageKind, const std::string&, const std::string& text,
                     const std::vector<Button>& buttons) override {
    std::fprintf(stderr, "box: %s\n", text.c_str());
    return buttons.front();
  }
  void ProcessEvents() override {}
  // Sleeps on the descriptor, as the real event loop does.
  void WaitForEvents(nox::WaitHandle handle) override {
    if (!handle.Valid()) return;
    pollfd p{static_cast<int>(handle.value), POLLIN, 0};
    ::poll(&p, 1, -1);
  }
  void Watch(nox::WaitHandle, std::function<void()>) override {}
  void Unwatch(nox::WaitHandle) override {}
  void RestoreApplication() override {}
  [[noreturn]] void EndProgram() override { std::exit(0); }
};

// Seconds that one call takes on the clock and of processor time (user and
// system): on a busy machine the second is the steadier figure.
struct Timing {
  double wall = 0;
  double cpu = 0;
};

inline double ProcessorSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline Timing Measure(const std::function<void()>& work) {
  const double cpuStart = ProcessorSeconds();
  const auto start = std::chrono::steady_clock::now();
  work();
  Timing t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.cpu = ProcessorSeconds() - cpuStart;
  return t;
}

// The command line of a benchmark program: "prepare DIR" lays out its
// machine, "run DIR" times one run on it and prints its seconds on the
// clock and of processor time.
inline int BenchMain(int argc, char** argv, const char* what,
                     const std::function<void(const std::filesystem::path&)>& prepare,
                     const std::function<Timing(const std::filesystem::path&)>& run) {
  if (argc == 3 && std::strcmp(argv[1], "prepare") == 0) {
    prepare(argv[2]);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "run") == 0) {
    const Timing t = run(argv[2]);
    std::printf("%.4f %.4f\n", t.wall, t.cpu);
    return 0;
  }
  const bool help = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
  std::fprintf(help ? stdout : stderr,
               "usage: %s prepare DIR   lay out a machine in DIR (missing or empty)\n"
               "       %s run DIR       time %s on it: seconds on the clock, of processor\n",
               argv[0], argv[0], what);
  return help ? 0 : 2;
}

}  // namespace nox::bench
