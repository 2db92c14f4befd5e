#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "platform/registry.h"

namespace nox {

inline constexpr unsigned kMessageSuiteClose = 0x420;  // the first user message plus 32
inline constexpr unsigned kMessageClose = 0x0010;      // the close request

// The suite's resident programs that are asked to close before the copy,
// by the exact title of their window.
struct RunningSuiteProgram {
  const char* title;
  unsigned message;
};
inline constexpr std::array<RunningSuiteProgram, 6> kRunningSuitePrograms = {{
    {"NOXWALL Real-Time Protection", kMessageSuiteClose},
    {"Real-Time Macro-Virus Protection", kMessageSuiteClose},
    {"DA-Vevar Protection Anti-Virus", kMessageSuiteClose},
    {"32-bit Anti-Virus Protection", kMessageSuiteClose},
    {"Da-Vevar", kMessageClose},
    {"DaVevarDDE", kMessageClose},
}};

// Programs of an earlier installation whose lines leave AUTOEXEC.BAT.
inline constexpr std::array<const char*, 3> kOldStartupPrograms = {"ZAZUZUD.EXE", "TUVARDOS.EXE",
                                                                   "VADAZED.COM"};

// The string values the installation writes at its end, in this order.
struct InstallationValue {
  RegRoot root;
  const char* key;
  const char* name;
  std::string (*data)(const std::string& targetDir);
};
extern const std::array<InstallationValue, 7> kInstallationValues;

// An INI file that could not be written.
class ProfileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace nox
