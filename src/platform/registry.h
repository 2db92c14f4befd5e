#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_view.h"
#include "platform/win32_error.h"

namespace nox {

enum class RegRoot { LocalMachine, CurrentUser, ClassesRoot };

inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

// A value as an ANSI program sees it: REG_SZ and REG_EXPAND_SZ are code
// page 1252 text with their terminating zero byte, REG_DWORD four bytes,
// little-endian; other types their raw bytes.
struct RegValue {
  std::uint32_t type = kRegSz;
  std::string data;

  static RegValue String(std::string_view text);  // REG_SZ with its zero
  static RegValue Dword(std::uint32_t value);
  // The text of a string value without its terminating zero.
  std::string Text() const;
};

// A hive file that cannot be read: names the file and line.
class HiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The registry of the emulated machine: HKEY_LOCAL_MACHINE in system.reg,
// HKEY_CURRENT_USER in user.reg, HKEY_CLASSES_ROOT as
// HKLM\Software\Classes, all in Wine's text format. Key and value names
// compare without regard to case; an empty value name is the default value.
// Every change is on disk, whole, when the call returns (written beside the
// hive, flushed, renamed over it); a hive changed on disk by someone else is
// read again before the next call. A change holds the hive's lock file
// ("system.reg.lock") from that reading until the new hive is in place, so
// that programs changing one machine at once keep each other's changes;
// readers take no lock, as they only ever see a whole hive.
//
// On a 64-bit system's hive, HKEY_LOCAL_MACHINE is seen in a view: by
// default that of a 32-bit program.
class Registry {
 public:
  // faultFor answers the [Faults] entry of "HKLM\KEY\VALUE" style names.
  // Throws HiveError when a hive exists but cannot be parsed.
  Registry(std::filesystem::path systemReg, std::filesystem::path userReg,
           std::function<std::optional<std::string>(std::string_view)> faultFor);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  RegView View() const;
  void SetView(RegView view);

  bool KeyExists(RegRoot root, std::string_view key);
  // Creates a key and any missing parents (an existing key is fine).
  Win32Error CreateKey(RegRoot root, std::string_view key);
  // kErrorFileNotFound for a missing key or value.
  Result<RegValue> GetValue(RegRoot root, std::string_view key, std::string_view name);
  // The key must exist; fails as the [Faults] entry "KEY\NAME=set-fails" says.
  Win32Error SetValue(RegRoot root, std::string_view key, std::string_view name,
                      const RegValue& value);
  Win32Error DeleteValue(RegRoot root, std::string_view key, std::string_view name);
  // Deletes a key with all its subkeys.
  Win32Error DeleteKey(RegRoot root, std::string_view key);
  std::vector<std::string> SubKeys(RegRoot root, std::string_view key);
  std::vector<std::string> ValueNames(RegRoot root, std::string_view key);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Sees the registry in another view until it goes out of scope.
class ScopedRegView {
 public:
  ScopedRegView(Registry& registry, RegView view) : registry_(registry), before_(registry.View()) {
    registry_.SetView(view);
  }
  ~ScopedRegView() { registry_.SetView(before_); }
  ScopedRegView(const ScopedRegView&) = delete;
  ScopedRegView& operator=(const ScopedRegView&) = delete;

 private:
  Registry& registry_;
  RegView before_;
};

// "HKLM\Software\X" -> root and key; false for an unknown root name.
bool ParseRegistryPath(std::string_view path, RegRoot& root, std::string& key);

}  // namespace nox
