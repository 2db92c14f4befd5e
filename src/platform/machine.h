#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/file_system.h"
#include "platform/emulated/machine/machine_ini.h"
#include "platform/registry.h"
#include "platform/system_info.h"

namespace nox {

// A machine directory that cannot be used (missing, no drive C:, a hive
// that cannot be read).
class MachineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An emulated Windows 95 or NT PC: one directory laid out as a Wine prefix
// (dosdevices/, drive_c/, system.reg, user.reg) plus machine.ini.
class Machine {
 public:
  // Throws MachineError.
  explicit Machine(std::filesystem::path dir);

  const std::filesystem::path& Dir() const { return dir_; }
  MachineIni& Settings() { return settings_; }
  Registry& Reg() { return registry_; }
  FileSystem& Files() { return files_; }
  SystemInfo& System() { return system_; }

 private:
  std::filesystem::path dir_;
  MachineIni settings_;
  Registry registry_;
  FileSystem files_;
  SystemInfo system_;
};

}  // namespace nox
