#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "platform/system_info.h"

namespace nox {

// A hive file that cannot be read: names the file and line.
class HiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The registry of the emulated machine: HKEY_LOCAL_MACHINE in system.reg,
// HKEY_CURRENT_USER in user.reg, HKEY_CLASSES_ROOT as
// HKLM\Software\Classes, all in Wine's text format. Every change is written
// beside the hive, flushed and renamed over it; a hive changed on disk by
// someone else is read again before the next call. A hive that cannot be
// read throws HiveError, from the constructor and from any later call.
class EmulatedRegistry : public Registry {
 public:
  // faultFor answers the [Faults] entry of "HKLM\KEY\VALUE" style names:
  // "set-fails" makes SetValue fail with 5, "create-fails" CreateKey.
  EmulatedRegistry(std::filesystem::path systemReg, std::filesystem::path userReg,
                   std::function<std::optional<std::string>(std::string_view)> faultFor);
};

// "HKLM\Software\X" -> root and key; false for an unknown root name.
bool ParseRegistryPath(std::string_view path, RegRoot& root, std::string& key);

// The system queries of the emulated machine, answered from the registry as
// Wine keeps them: HKCU\Software\Wine "Version" for the platform, the
// computer name, the Windows directory and COMSPEC.
class EmulatedSystemInfo : public SystemInfo {
 public:
  explicit EmulatedSystemInfo(Registry& registry);
};

}  // namespace nox
