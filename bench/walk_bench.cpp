// Times the walk that backs up the vaccination files over a hard disk of
// 20,000 directories, 200 of which hold a VACCINE.ATV.
#include <fstream>
#include <string>

#include "bench_support.h"
#include "engine/second_vaccination_files.h"
#include "session/session.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"
#include "wizard/main_win.h"

namespace {

namespace fs = std::filesystem;
using namespace nox;

// 20 top directories of 10 directories of 100 directories each.
constexpr int kTop = 20, kMiddle = 10, kLeaves = 100;
// Every hundredth leaf holds a VACCINE.ATV: leaves 0, 100, ... 19900, which is 200 of the 20,000
// leaves.
constexpr int kVaccinatedEvery = 100;

// leaf counts across all three loops, so it runs from 0 to 19999 and picks the vaccinated leaves
// over the whole tree.
void Prepare(const fs::path& dir) {
  CreateMachine(dir, MachineOptions{});
  const fs::path root = dir / "drive_c" / "TREE";
  const std::string vaccine(1024, 'v');
  int leaf = 0;
  for (int t = 0; t < kTop; ++t) {
    for (int m = 0; m < kMiddle; ++m) {
      for (int l = 0; l < kLeaves; ++l, ++leaf) {
        const fs::path d = root / ("TOP" + std::to_string(t)) / ("MID" + std::to_string(m)) /
                           ("LEAF" + std::to_string(l));
        fs::create_directories(d);
        if (leaf % kVaccinatedEvery == 0) std::ofstream(d / "VACCINE.ATV") << vaccine;
        // Each leaf also holds a PROGRAM.EXE, so the walk meets files other than the vaccination
        // file in every leaf.
        std::ofstream(d / "PROGRAM.EXE") << "program";
      }
    }
  }
}

bench::Timing Run(const fs::path& dir) {
  EmulatedMachine machine(dir);
  bench::QuietUi ui;
  Journal journal;
  Session session(machine, ui, journal);
  TMainWin win(session);
  // Only the backup walk is timed; opening the machine and building the session and window stay
  // outside.
  return bench::Measure([&] { CopySecondVaccinationFiles(session, win, "SECOND.ATV"); });
}

}  // namespace

int main(int argc, char** argv) {
  return nox::bench::BenchMain(argc, argv, "the walk of the fixed drives", Prepare, Run);
}
