#pragma once

#include <cstdint>
#include <string>

#include "platform/shell_execute.h"

namespace nox {

// What one shortcut (.lnk file) says: the program it starts and how.
// Texts are code page 1252.
struct ShellLink {
  std::string targetPath;  // full DOS path of the target ("C:\DIR\PROG.EXE")
  std::string description;
  std::string workingDir;
  std::string arguments;
  std::string iconLocation;
  std::int32_t iconIndex = 0;
  ShowMode showCommand = ShowMode::Normal;
  std::uint16_t hotKey = 0;
  // What the target was when the shortcut was made (0 when unknown).
  std::uint32_t targetAttributes = 0;
  std::uint32_t targetSize = 0;
  std::int64_t targetTime = 0;  // nanoseconds since 1970-01-01 UTC
  // The volume the target lies on.
  std::uint32_t driveType = 0;
  std::uint32_t driveSerial = 0;
  std::string volumeLabel;
  // Strings stored as UTF-16 (the NT shell) rather than in the code page.
  bool unicode = false;
};

// The bytes of a shortcut file in the shell's binary link format: the
// header, a link information block with the volume and the local base
// path, and the string data.
std::string EncodeShellLink(const ShellLink& link);

}  // namespace nox
