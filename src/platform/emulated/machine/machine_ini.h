#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/emulated/files/ini_document.h"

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

  // Changes one entry and writes the file (replaced whole, never half
  // written). Throws std::runtime_error when it cannot be written.
  void Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  const IniDocument& Current();

  // What the file was like when it was read: a change within the same
  // timestamp tick would go unseen, so a file read less than a second after
  // its last change is read again the next time.
  struct Stamp {
    std::int64_t mtimeNs = 0;
    std::uintmax_t size = 0;
    std::uint64_t inode = 0;
    bool operator==(const Stamp&) const = default;
  };

  std::filesystem::path file_;
  IniDocument doc_;
  std::optional<Stamp> loaded_;
  std::int64_t loadedAtNs_ = 0;
};

}  // namespace nox
