#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ini_document.h"

namespace nox {

// What a drive of the machine is, beyond what Wine records.
struct DriveSettings {
  std::optional<std::uint64_t> capacity;  // bytes; free = capacity - used
  bool writeProtected = false;
  std::string label;
};

// machine.ini at the machine's root: [Drive X:] sections, [Shares] for UNC
// paths and [Faults] that make chosen operations fail. The file is read
// again whenever it changed on disk, so a test or tool can change a drive
// while the setup program runs.
class MachineIni {
 public:
  explicit MachineIni(std::filesystem::path file);

  DriveSettings Drive(char letter);
  // Host directory of \\SERVER\SHARE, if the machine maps it.
  std::optional<std::filesystem::path> Share(std::string_view server, std::string_view share);
  // The fault entry for a DOS path or a registry "KEY\VALUE" name, if any
  // ("read-error-at 512", "create-fails", "set-fails", "refused").
  // Keys compare without regard to case.
  std::optional<std::string> Fault(std::string_view key);

  // Changes one entry and writes the file.
  void Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  const IniDocument& Current();

  std::filesystem::path file_;
  IniDocument doc_;
  std::optional<std::filesystem::file_time_type> loadedTime_;
  std::uintmax_t loadedSize_ = 0;
};

}  // namespace nox
