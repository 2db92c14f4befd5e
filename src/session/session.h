#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "session/journal.h"
#include "config/config_record.h"
#include "platform/machine.h"
#include "platform/user_interface.h"

namespace nox {

inline constexpr std::uint8_t kOsOther = 0;
inline constexpr std::uint8_t kOsWindows95 = 2;
inline constexpr std::uint8_t kOsWindowsNt = 4;

inline constexpr const char* kProductVersion = "2.0";
inline constexpr const char* kLanVersion = "2.05b";

// The process-wide values of one run of the setup program, set during
// start-up and read by the rest of the program.
struct Session {
  Session(Machine& m, UserInterface& u, Journal& j) : machine(m), ui(u), journal(j) {}

  Machine& machine;
  UserInterface& ui;
  Journal& journal;

  std::uint8_t OsKind = kOsOther;
  std::string OsName;
  bool NetworkMode = false;
  bool NoDiskettePrompts = false;
  std::string SetupDir;
  std::string ApplicationTitle;
  bool ApplicationMinimized = false;
  // The program's own parameters, without the program name.
  std::vector<std::string> CommandLine;
  // The size of the screen the windows are placed on, in pixels.
  int ScreenWidth = 1024;
  int ScreenHeight = 768;
  ConfigState Config;
  // The process token's shutdown privilege (Windows NT restarts need it).
  bool ShutdownPrivilegeEnabled = false;

  // The one buffer every file copy goes through, allocated once.
  std::array<char, 4096> CopyBuffer{};
};

}  // namespace nox
