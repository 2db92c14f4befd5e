#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_document.h"
#include "platform/machine_ini_lines.h"

namespace nox {

// machine.ini at the machine's root: [Drive X:] sections, [Shares] for UNC
// paths and [Faults] that make chosen operations fail. The file is read
// again whenever it changed on disk, so a test or tool can change a drive
// while the setup program runs. Each reading reports, once, every line that
// it does not understand (see MachineIniLines).
class MachineIni {
 public:
  // Where the problems of each reading go: standard error unless told.
  using Warn = std::function<void(const std::string& problem)>;
  explicit MachineIni(std::filesystem::path file, Warn warn = {});

  DriveSettings Drive(char letter);
  // Host directory of \\SERVER\SHARE, if the machine maps it.
  std::optional<std::filesystem::path> Share(std::string_view server, std::string_view share);
  // The fault entry for a DOS path or a registry "KEY\VALUE" name, if any
  // ("read-error-at 512", "create-fails", "set-fails", "refused").
  // Keys compare without regard to case.
  std::optional<std::string> Fault(std::string_view key);

  // What the file as it is now says that the machine does not understand,
  // a line each: "<file>:<line>: <what>", or "<file>: <what>" when the file
  // as a whole cannot be read.
  const std::vector<std::string>& Problems();
  // Why the file cannot be read at all ("not a regular file", say); the
  // machine then has no settings.
  std::optional<std::string> FileError();

  // Changes one entry and writes the file (replaced whole, never half
  // written). Throws std::runtime_error when it cannot be written.
  void Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  // Reads the file again when it changed.
  void Current();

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
  Warn warn_;
  std::string text_;  // as last read
  IniDocument doc_;
  MachineIniLines lines_;
  std::optional<std::string> fileError_;
  std::optional<Stamp> loaded_;
  std::int64_t loadedAtNs_ = 0;
};

}  // namespace nox
