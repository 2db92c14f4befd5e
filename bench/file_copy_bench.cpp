// Copies a distribution tree from A:\ to C:\NOXWL through the file services
// in 4096-byte blocks, the way the setup program copies each file, and
// prints the seconds it took.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/emulated/files/emulated_file_system.h"
#include "platform/emulated/machine/machine_ini.h"

namespace {

// One buffer shared by every CopyFile call; its size sets the 4096-byte reads and writes.
char buffer[4096];

// True only when every block is read and written and the destination exists afterwards. The
// source's time is read before copying and put on the destination after its last write.
bool CopyFile(nox::FileSystem& files, const std::string& from, const std::string& to) {
  auto src = files.Open(from, nox::OpenMode::Read);
  if (!src.ok()) return false;
  auto time = src.value.Time();
  auto dst = files.Create(to);
  if (!dst.ok()) return false;
  for (;;) {
    auto n = src.value.Read(buffer, sizeof buffer);
    if (!n.ok()) return false;
    if (n.value > 0 && dst.value.Write(buffer, n.value) != nox::kErrorSuccess) return false;
    // A short read ends the loop. A file of exactly 8192 bytes takes a third read returning 0,
    // which the n.value > 0 test keeps from being written.
    if (n.value < sizeof buffer) break;
  }
  // Errors from setting the time and closing are ignored; only the FileExists test below decides
  // the result.
  nox::IgnoreError(dst.value.SetTime(time.value));
  nox::IgnoreError(dst.value.Close());
  nox::IgnoreError(src.value.Close());
  return files.FileExists(to);
}

// Creates to first, then copies each entry of from into it, recursing into subdirectories. copied
// counts files only and keeps its value after a failure, for the error message.
bool CopyTree(nox::FileSystem& files, const std::string& from, const std::string& to, int& copied) {
  if (files.MakeDir(to) != nox::kErrorSuccess) return false;
  auto search = files.FindFirst(from + "\\*.*", 0x37);
  // A directory with no entries at all counts as copied; any other search error fails the copy.
  if (!search.ok()) return search.error == nox::kErrorFileNotFound;
  do {
    const nox::FindData& entry = search.value.Current();
    // continue in a do-while goes to the condition, so Next still runs after a skipped entry.
    if (entry.name == "." || entry.name == "..") continue;
    const std::string src = from + "\\" + entry.name;
    const std::string dst = to + "\\" + entry.name;
    if (entry.attributes & nox::kAttrDirectory) {
      if (!CopyTree(files, src, dst, copied)) return false;
    } else {
      if (!CopyFile(files, src, dst)) return false;
      ++copied;
    }
  } while (search.value.Next() == nox::kErrorSuccess);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: file_copy_bench MACHINE_DIR\n"
                         "Copies A:\\ of the machine to C:\\NOXWL and prints the seconds taken.\n");
    return 2;
  }
  nox::MachineIni ini(std::string(argv[1]) + "/machine.ini");
  nox::EmulatedFileSystem files(argv[1], ini, [](char) { return std::string(); });
  auto start = std::chrono::steady_clock::now();
  int copied = 0;
  // "A:" has no trailing backslash because each level appends "\\*.*" or "\\" and a name itself.
  if (!CopyTree(files, "A:", "C:\\NOXWL", copied)) {
    std::fprintf(stderr, "copy failed after %d files\n", copied);
    return 1;
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.3f %d\n", took.count(), copied);
  return 0;
}
