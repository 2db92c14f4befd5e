#pragma once

#include <string>
#include <string_view>

#include "platform/emulated/files/emulated_file_system.h"
#include "platform/emulated/machine/machine_ini.h"
#include "support/test_machine.h"

namespace nox::test {

// A test machine with its machine.ini and file services, for tests that
// need the files of the machine but not its registry.
struct MachineFiles {
  TestMachine machine;
  MachineIni ini{machine.IniPath()};
  EmulatedFileSystem files{machine.Dir(), ini, machine.DriveTypes()};

  // Writes a whole file through the file services; the first error, if any.
  Win32Error WriteDos(std::string_view path, std::string_view content) {
    auto file = files.Create(path);
    if (!file.ok()) return file.error;
    if (Win32Error e = file.value.Write(content.data(), content.size())) return e;
    return file.value.Close();
  }

  // The whole content of a file read through the file services.
  Result<std::string> ReadDos(std::string_view path) {
    auto file = files.Open(path, OpenMode::Read);
    if (!file.ok()) return Failure<std::string>(file.error);
    std::string content;
    char buffer[4096];
    for (;;) {
      auto n = file.value.Read(buffer, sizeof buffer);
      if (!n.ok()) return Failure<std::string>(n.error);
      if (n.value == 0) return Success(content);
      content.append(buffer, n.value);
    }
  }
};

}  // namespace nox::test
