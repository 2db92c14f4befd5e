// One registry write on a Wine-sized machine: load the hive, change one
// value, put the hive back on disk. With --generate it first makes such a
// hive (about 3 MB, 30,000 keys); with --lock it times what a write adds to
// keep other writers out: taking the hive's lock, removing what killed
// writers left, letting go of the lock.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/durable_file.h"
#include "platform/file_lock.h"
#include "platform/registry.h"

namespace {

constexpr const char* kUsage =
    "usage: registry_bench HIVE               load HIVE, change one value, save it\n"
    "       registry_bench --generate FILE [KEYS]  write a Wine-like hive (30000 keys)\n"
    "       registry_bench --lock HIVE [TIMES]  microseconds per lock of HIVE (1000 times)\n"
    "       registry_bench                    both, in a temporary directory\n";

constexpr std::string_view kBenchKey = "Software\\Wine\\Bench";

// A hive shaped like the ones Wine writes: sorted keys with their time
// lines, mostly short strings, some numbers, byte lists and expandable
// strings, and now and then a long byte list over several lines.
void Generate(const std::filesystem::path& file, int keys) {
  std::ofstream out(file, std::ios::binary);
  out << "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win32\n";
  char line[256];
  for (int i = 0; i < keys; ++i) {
    std::snprintf(line, sizeof line, "\n[Software\\\\Classes\\\\CLSID\\\\{%08X-C000}] 1700000000\n#time=1da%013x\n", i,
                  static_cast<unsigned>(i));
    out << line;
    switch (i % 10) {
      case 0:
        std::snprintf(line, sizeof line, "\"Count\"=dword:%08x\n", static_cast<unsigned>(i));
        break;
      case 1:
        std::snprintf(line, sizeof line, "\"Path\"=str(2):\"%%SystemRoot%%\\\\lib%d.dll\"\n", i);
        break;
      case 2:
        std::snprintf(line, sizeof line, "\"Flags\"=hex:%02x,00,00,00,01\n", i & 0xFF);
        break;
      case 3:
        std::snprintf(line, sizeof line, "\"Ids\"=hex(7):%02x,00,00,00,00,00,\\\n  00,00\n", i & 0x7F);
        break;
      default:
        std::snprintf(line, sizeof line, "@=\"Object %d\"\n", i);
        break;
    }
    out << line;
  }
  out << "\n[Software\\\\Wine\\\\Bench] 1700000000\n#time=1da0000000000000\n\"Counter\"=dword:00000000\n";
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int RunOnce(const std::filesystem::path& hive) {
  auto start = std::chrono::steady_clock::now();
  nox::Registry registry(hive, hive.parent_path() / "user.bench.reg", {});
  double loaded = MillisecondsSince(start);
  nox::RegRoot root = nox::RegRoot::LocalMachine;
  if (!registry.KeyExists(root, kBenchKey) && registry.CreateKey(root, kBenchKey) != nox::kErrorSuccess) {
    std::fprintf(stderr, "registry_bench: cannot create the key in %s\n", hive.c_str());
    return 1;
  }
  nox::Result<nox::RegValue> counter = registry.GetValue(root, kBenchKey, "Counter");
  std::uint32_t next = counter.ok() && counter.value.data.size() == 4
                           ? static_cast<std::uint32_t>(static_cast<unsigned char>(counter.value.data[0])) + 1
                           : 1;
  auto changeStart = std::chrono::steady_clock::now();
  if (registry.SetValue(root, kBenchKey, "Counter", nox::RegValue::Dword(next)) != nox::kErrorSuccess) {
    std::fprintf(stderr, "registry_bench: cannot save %s\n", hive.c_str());
    return 1;
  }
  std::printf("load %.2f ms, change and save %.2f ms, total %.2f ms\n", loaded, MillisecondsSince(changeStart),
              MillisecondsSince(start));
  return 0;
}

// The lock of a hive write alone, as a writer takes it: the lock, the
// look for left-over temporary files, and letting go.
int TimeLock(const std::filesystem::path& hive, int times) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) {
    nox::Result<nox::FileLock> lock = nox::FileLock::Acquire(hive);
    if (!lock.ok()) {
      std::fprintf(stderr, "registry_bench: cannot lock %s\n", hive.c_str());
      return 1;
    }
    nox::RemoveStaleTemporaryFiles(hive);
  }
  std::printf("%.1f\n", MillisecondsSince(start) * 1000.0 / times);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view first = argc > 1 ? argv[1] : "";
  try {
    if (first == "--help" || first == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (first == "--generate") {
      if (argc < 3) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      int keys = argc > 3 ? std::atoi(argv[3]) : 30000;
      Generate(argv[2], keys);
      std::printf("%s: %d keys, %ju bytes\n", argv[2], keys,
                  static_cast<std::uintmax_t>(std::filesystem::file_size(argv[2])));
      return 0;
    }
    if (first == "--lock") {
      if (argc < 3) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      return TimeLock(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 1000);
    }
    if (!first.empty()) return RunOnce(first);

    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("registry_bench." + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Generate(dir / "system.reg", 30000);
    int status = RunOnce(dir / "system.reg");
    std::filesystem::remove_all(dir);
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "registry_bench: %s\n", e.what());
    return 1;
  }
}
