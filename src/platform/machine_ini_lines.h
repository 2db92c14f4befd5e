#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nox {

// What a drive of the machine is, beyond what Wine records.
struct DriveSettings {
  std::optional<std::uint64_t> capacity;  // bytes; free = capacity - used
  bool writeProtected = false;
  std::string label;
};

// machine.ini read line by line: the settings of every drive, and each line
// that says nothing the machine understands, as "<file>:<line>: <what>".
// A value that cannot be read takes its safest meaning: an unreadable
// Capacity counts as 0 bytes (the drive is full), an unreadable
// WriteProtected as write-protected. Of a setting given twice the first
// counts, as a look-up finds it.
struct MachineIniLines {
  std::array<DriveSettings, 26> drives;
  std::vector<std::string> problems;
};

MachineIniLines ReadMachineIniLines(std::string_view text, std::string_view fileName);

}  // namespace nox
