// Times the copy of a distribution of 200 files, 64 MiB in all, from one
// directory of drive C: into the installation directory.
#include <fstream>
#include <string>

#include "bench_support.h"
#include "engine/copy_distribution.h"
#include "session/session.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"
#include "wizard/main_win.h"

namespace {

namespace fs = std::filesystem;
using namespace nox;

constexpr int kFiles = 200;
constexpr std::size_t kTotalBytes = 64u << 20;

void Prepare(const fs::path& dir) {
  CreateMachine(dir, MachineOptions{});
  const fs::path dist = dir / "drive_c" / "DIST";
  fs::create_directories(dist);
  // Sizes from small to large, as a distribution has them, adding up to 64 MiB.
  std::string bytes;
  std::size_t written = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::size_t weight = static_cast<std::size_t>(i % 20 + 1);
    std::size_t size = kTotalBytes / (kFiles * 21 / 2) * weight;
    if (i == kFiles - 1) size = kTotalBytes - written;
    bytes.resize(size);
    for (std::size_t b = 0; b < size; ++b) bytes[b] = static_cast<char>(b * 31 + i);
    char name[16];
    std::snprintf(name, sizeof name, "FILE%04d.DA_", i);
    std::ofstream(dist / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    written += size;
  }
}

bench::Timing Run(const fs::path& dir) {
  fs::remove_all(dir / "drive_c" / "NOXWL");
  fs::create_directory(dir / "drive_c" / "NOXWL");
  EmulatedMachine machine(dir);
  bench::QuietUi ui;
  Journal journal;
  Session session(machine, ui, journal);
  session.NoDiskettePrompts = true;
  session.SetupDir = "C:\\DIST\\";
  TMainWin win(session);
  return bench::Measure([&] { CopyDistribution(session, win, session.SetupDir, "C:\\NOXWL"); });
}

}  // namespace

int main(int argc, char** argv) {
  return nox::bench::BenchMain(argc, argv, "the copy of the distribution", Prepare, Run);
}
