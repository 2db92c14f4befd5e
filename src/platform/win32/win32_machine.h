#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/machine.h"

namespace nox {

// How the Windows build opens the computer it runs on.
struct Win32MachineOptions {
  // A host option of test runs: an accepted restart request is appended to
  // this file as the line "ExitWindowsEx 0x<flags>" instead of being carried
  // out, so that a test does not end the session it runs in.
  std::optional<std::filesystem::path> restartRecord;
};

// What the Win32 backend keeps of the computer: the system's own services
// hold all the state, so only the options and the service objects remain.
struct Machine::Impl {
  explicit Impl(Win32MachineOptions options);

  Win32MachineOptions options;
  std::unique_ptr<Registry> registry;
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<SystemInfo> system;
};

// The Windows PC the program runs on, reached through the Win32 API.
class Win32Machine : public Machine {
 public:
  explicit Win32Machine(Win32MachineOptions options = {});
};

}  // namespace nox
