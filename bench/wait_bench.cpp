// The processor time the setup program spends while a started program runs:
// RunProgram, whose wait sleeps on the process's descriptor, beside a loop
// that asks for the exit status without pause.
//
// usage: wait_bench [SECONDS]   (how long the started program runs; 5)

#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "session/journal.h"
#include "bench_support.h"
#include "engine/run_program.h"
#include "session/session.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"
#include "platform/shell_execute.h"

namespace {

// User plus system processor seconds this process has used so far, from getrusage.
double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Measure {
  double wall = 0;
  double cpu = 0;
};

template <class F>
Measure Time(F&& run) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  run();
  Measure m;
  m.cpu = CpuSeconds() - cpuStart;
  m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return m;
}

// The percentage is processor time over time waited: 0.02 s of processor over 5 s waited prints
// 0.400 %.
void Print(const char* what, const Measure& m) {
  std::printf("%-34s %6.2f s waited, %8.4f s of processor time = %7.3f %% of one CPU\n", what, m.wall, m.cpu,
              100.0 * m.cpu / m.wall);
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is not a number, so such an argument meets the same usage message
  // as a negative one.
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  if (seconds <= 0) {
    std::fputs("usage: wait_bench [SECONDS]\n", stderr);
    return 2;
  }
  // mkdtemp replaces the XXXXXX in place, so afterwards templ names the directory it created,
  // which is removed at the end.
  std::string templ = (std::filesystem::temp_directory_path() / "nox-wait-bench-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) return 1;
  const std::filesystem::path dir = std::filesystem::path(templ) / "machine";
  nox::CreateMachine(dir, {});
  int status = 0;
  {
    nox::EmulatedMachine machine(dir);
    // The file stored as C:\SLEEP.EXE is a shell script that sleeps for the requested seconds.
    const std::string script = "#!/bin/sh\nsleep " + std::to_string(seconds) + "\n";
    nox::Result<nox::DosFile> file = machine.Files().Create("C:\\SLEEP.EXE");
    if (!file.ok() || file.value.Write(script.data(), script.size()) != nox::kErrorSuccess) return 1;
    nox::IgnoreError(file.value.Close());

    nox::bench::QuietUi ui;
    nox::Journal journal;
    nox::Session session(machine, ui, journal);
    bool started = false;
    const Measure blocking = Time([&] { started = nox::RunProgram(session, "C:\\SLEEP.EXE", std::nullopt, nox::ShowMode::Normal, nox::ProgramWait::UntilEnd); });
    const Measure polling = Time([&] {
      nox::Result<nox::Process> process = nox::ShellExecuteOpen(machine, "C:\\SLEEP.EXE", std::nullopt, nox::ShowMode::Normal);
      // The empty loop asks for the exit status until it is no longer kStillActive, the busy
      // reference against which the blocking wait is read; if the program did not start, the loop
      // ends at once.
      while (process.ok() && process.value.ExitStatus() == nox::kStillActive) {
      }
    });
    std::printf("waiting %d s for a started program (target: under 1 %% of one CPU)\n", seconds);
    Print("RunProgram, wait on the descriptor", blocking);
    Print("reference: poll without pause", polling);
    // Success needs RunProgram to have started the program and used under 1 % of the time waited:
    // with 5 s waited, under 0.05 s of processor time. The polling figure does not affect the
    // status.
    status = started && blocking.cpu < 0.01 * blocking.wall ? 0 : 1;
  }
  std::filesystem::remove_all(templ);
  return status;
}
