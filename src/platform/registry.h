#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32_error.h"

namespace nox {

enum class RegRoot { LocalMachine, CurrentUser, ClassesRoot };

// How a program sees HKEY_LOCAL_MACHINE\Software of a 64-bit system. A
// 32-bit program (the setup program and the suite's programs are such)
// finds its keys under Software\Wow6432Node, except Software\Classes,
// which both kinds share; a 64-bit program, and the system itself, see the
// keys where they are. A 32-bit system has one view only.
enum class RegView { Program32, Native };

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

// The registry: HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and
// HKEY_CLASSES_ROOT (a view of HKLM\Software\Classes). Key and value names
// compare without regard to case; an empty value name is the default value.
// What every backend guarantees: every change is on disk, whole, when the
// call returns; failures are Win32 error codes (2 a missing key or value,
// 5 access denied); a backend throws only where its registry cannot be
// read at all.
// On a 64-bit system, HKEY_LOCAL_MACHINE is seen in a view: by default
// that of a 32-bit program.
class Registry {
 public:
  struct Impl;

  explicit Registry(std::unique_ptr<Impl> impl);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  RegView View() const;
  void SetView(RegView view);

  bool KeyExists(RegRoot root, std::string_view key);
  // Creates a key and any missing parents (an existing key is fine).
  [[nodiscard]] Win32Error CreateKey(RegRoot root, std::string_view key);
  // kErrorFileNotFound for a missing key or value.
  Result<RegValue> GetValue(RegRoot root, std::string_view key, std::string_view name);
  // The key must exist.
  [[nodiscard]] Win32Error SetValue(RegRoot root, std::string_view key, std::string_view name,
                      const RegValue& value);
  [[nodiscard]] Win32Error DeleteValue(RegRoot root, std::string_view key, std::string_view name);
  // Deletes a key with all its subkeys.
  [[nodiscard]] Win32Error DeleteKey(RegRoot root, std::string_view key);
  std::vector<std::string> SubKeys(RegRoot root, std::string_view key);
  std::vector<std::string> ValueNames(RegRoot root, std::string_view key);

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

}  // namespace nox
