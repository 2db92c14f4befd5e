// Walks every directory of C:\ depth-first with one "*.*" search per level
// and a change of the current directory into each one, the way the setup
// program looks for vaccination files, and prints the seconds it took.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/emulated/files/emulated_file_system.h"
#include "platform/emulated/machine/machine_ini.h"

namespace {

// Deepest level the walk enters: levels holds one search for each level from 0 to kMaxDepth, so a
// directory found at depth kMaxDepth is listed but never entered.
constexpr std::uint32_t kAllButLabel = 0x37;
constexpr int kMaxDepth = 20;

long Walk(nox::FileSystem& files) {
  if (files.ChangeDir("C:\\") != nox::kErrorSuccess) return -1;
  std::vector<nox::DirSearch> levels(kMaxDepth + 1);
  auto first = files.FindFirst("*.*", kAllButLabel);
  if (!first.ok()) return 0;
  levels[0] = std::move(first.value);
  long visited = 1;
  int depth = 0;
  for (;;) {
    const nox::FindData& entry = levels[depth].Current();
    // Names starting with '.' leave out "." and "..", which would re-enter the same directory or
    // climb out of it. An entry that ChangeDir refuses is passed over like a file.
    if ((entry.attributes & nox::kAttrDirectory) && entry.name[0] != '.' && depth < kMaxDepth &&
        files.ChangeDir(entry.name) == nox::kErrorSuccess) {
      auto search = files.FindFirst("*.*", kAllButLabel);
      if (!search.ok()) return -1;
      levels[++depth] = std::move(search.value);
      ++visited;
      continue;
    }
    // Each level that runs out is closed and left with "..", popping until some level has another
    // entry or the root itself runs out and ends the walk.
    while (levels[depth].Next() != nox::kErrorSuccess) {
      levels[depth].Close();
      if (depth == 0) return visited;
      nox::IgnoreError(files.ChangeDir(".."));
      --depth;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: dir_walk_bench MACHINE_DIR\n"
                         "Walks every directory of C:\\ and prints the seconds taken.\n");
    return 2;
  }
  nox::MachineIni ini(std::string(argv[1]) + "/machine.ini");
  nox::EmulatedFileSystem files(argv[1], ini, [](char) { return std::string(); });
  auto start = std::chrono::steady_clock::now();
  long visited = Walk(files);
  // Only Walk is timed, not reading machine.ini or building the file system.
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (visited < 0) {
    std::fprintf(stderr, "walk failed\n");
    return 1;
  }
  std::printf("%.3f %ld\n", took.count(), visited);
  return 0;
}
