#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace nox {

// What the setup programs of the Linux build do with their machine
// directory beside running on it.

// Makes the bundled demo machine in dir unless it is there already; says
// so on standard error (as programName) when it makes it. Throws MachineError.
void EnsureDemoMachine(const std::filesystem::path& dir, const char* programName);

// A script's `insert` (hostDir given) or `eject` (nullopt) on the machine
// in machineDir: an error text, or an empty one on success.
std::string ChangeMachineMedium(const std::filesystem::path& machineDir, char drive,
                                const std::optional<std::filesystem::path>& hostDir);

}  // namespace nox
