#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"

namespace nox::test {

// A fresh directory under /tmp, removed with everything in it when the
// object goes.
struct TempDir {
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "nox-built-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("cannot make " + templ);
    path = templ;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path path;
};

// A machine as CreateMachine makes it, opened.
struct BuiltMachine {
  explicit BuiltMachine(const MachineOptions& options = {})
      : machine(Build(temp.path / "machine", options)) {}

  TempDir temp;
  EmulatedMachine machine;

 private:
  static std::filesystem::path Build(const std::filesystem::path& dir, const MachineOptions& options) {
    CreateMachine(dir, options);
    return dir;
  }
};

}  // namespace nox::test
