#pragma once

#include <filesystem>
#include <stdexcept>

#include "platform/emulated/machine/machine_ini.h"
#include "platform/emulated/shell/process.h"
#include "platform/machine.h"

namespace nox {

// A machine directory that cannot be used (missing, no drive C:, a hive
// that cannot be read).
class MachineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the emulated backend keeps of a machine.
struct Machine::Impl {
  explicit Impl(std::filesystem::path dir);

  std::filesystem::path dir;
  MachineIni settings;
  std::unique_ptr<Registry> registry;
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<SystemInfo> system;
  // The started programs whose handles were dropped while they ran.
  std::shared_ptr<OrphanedProcesses> orphans = std::make_shared<OrphanedProcesses>();
};

// An emulated Windows 95 or NT PC: one directory laid out as a Wine prefix
// (dosdevices/, drive_c/, system.reg, user.reg) plus machine.ini.
class EmulatedMachine : public Machine {
 public:
  // Throws MachineError.
  explicit EmulatedMachine(std::filesystem::path dir);

  const std::filesystem::path& Dir() const { return Backend().dir; }
  MachineIni& Settings() { return Backend().settings; }
};

// The directory of a machine of this backend.
inline const std::filesystem::path& MachineDir(Machine& machine) { return machine.Backend().dir; }

}  // namespace nox
