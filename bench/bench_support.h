#pragma once

#include <poll.h>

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
  void WaitForEvents(int fd) override {
    if (fd < 0) return;
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, -1);
  }
  void WatchDescriptor(int, std::function<void()>) override {}
  void UnwatchDescriptor(int) override {}
  void RestoreApplication() override {}
  [[noreturn]] void EndProgram() override { std::exit(0); }
};

// Seconds that one call takes.
inline double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The command line of a benchmark program: "prepare DIR" lays out its
// machine, "run DIR" times one run on it and prints the seconds.
inline int BenchMain(int argc, char** argv, const char* what,
                     const std::function<void(const std::filesystem::path&)>& prepare,
                     const std::function<double(const std::filesystem::path&)>& run) {
  if (argc == 3 && std::strcmp(argv[1], "prepare") == 0) {
    prepare(argv[2]);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "run") == 0) {
    std::printf("%.4f\n", run(argv[2]));
    return 0;
  }
  const bool help = argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
  std::fprintf(help ? stdout : stderr,
               "usage: %s prepare DIR   lay out a machine in DIR (missing or empty)\n"
               "       %s run DIR       time %s on it and print the seconds\n",
               argv[0], argv[0], what);
  return help ? 0 : 2;
}

}  // namespace nox::bench
