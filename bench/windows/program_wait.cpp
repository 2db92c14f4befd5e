// The processor time SETUP.EXE spends while a started program runs, on the
// real Win32 API: RunProgram with the wait of the program without windows
// (MsgWaitForMultipleObjects on the process handle and the messages).
//
// usage: program_wait PROGRAM MILLISECONDS   (PROGRAM sleeps that long)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/headless_user_interface.h"
#include "engine/run_program.h"
#include "platform/win32/win32_machine.h"
#include "session/journal.h"
#include "session/session.h"

namespace {

double CpuSeconds() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

double WallSeconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: program_wait PROGRAM MILLISECONDS\n", stderr);
    return 2;
  }
  nox::Win32Machine machine;
  nox::Journal journal;
  nox::HeadlessUserInterface ui(journal, &machine.Files());
  nox::Session session(machine, ui, journal);

  const double wallStart = WallSeconds(), cpuStart = CpuSeconds();
  const bool started =
      nox::RunProgram(session, argv[1], std::string(argv[2]), nox::ShowMode::Normal, nox::ProgramWait::UntilEnd);
  // The system counts processor time in ticks: a wait that used none may
  // read a hair below zero.
  const double cpu = std::max(0.0, CpuSeconds() - cpuStart), wall = WallSeconds() - wallStart;
  std::printf("%-34s %6.2f s waited, %8.4f s of processor time = %7.3f %% of one CPU\n",
              "RunProgram under Wine", wall, cpu, 100.0 * cpu / wall);
  return started && cpu < 0.01 * wall ? 0 : 1;
}
