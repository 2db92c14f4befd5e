#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "session/journal.h"
#include "session/session.h"
#include "support/built_machine.h"
#include "support/scripted_ui.h"

namespace nox::test {

// A run of the setup program on a machine as CreateMachine makes it, for
// tests that start programs on it.
struct ProgramSession {
  BuiltMachine built;
  ScriptedUi ui;
  Journal journal;
  Session session{built.machine, ui, journal};

  EmulatedMachine& Pc() { return built.machine; }
  const std::filesystem::path& Dir() const { return built.machine.Dir(); }

  // Writes a file of the machine through its file services.
  void WriteDos(std::string_view path, std::string_view content) {
    Result<DosFile> file = Pc().Files().Create(path);
    if (!file.ok() || file.value.Write(content.data(), content.size()) != kErrorSuccess ||
        file.value.Close() != kErrorSuccess) {
      throw std::runtime_error("cannot write " + std::string(path));
    }
  }

  // A host file below the machine directory, "" when it is missing.
  std::string ReadHost(const std::filesystem::path& relative) const {
    std::ifstream in(Dir() / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Waits (at most ten seconds) until a host file below the machine exists.
  bool AwaitHost(const std::filesystem::path& relative) const {
    for (int i = 0; i < 1000; ++i) {
      if (std::filesystem::exists(Dir() / relative)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

// Where the build put its programs: NOX_BUILD_DIR/bin, or bin/ beside the
// directory of the test program.
inline std::filesystem::path BuiltProgramsDir() {
  if (const char* build = std::getenv("NOX_BUILD_DIR"); build != nullptr && *build != '\0') {
    return std::filesystem::path(build) / "bin";
  }
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

}  // namespace nox::test
