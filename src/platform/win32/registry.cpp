#include "platform/win32/registry.h"

#include <windows.h>

#include <utility>

namespace nox::win32 {
namespace {

HKEY RootKey(RegRoot root) {
  switch (root) {
    case RegRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
  }
  return HKEY_LOCAL_MACHINE;
}

// An open key, closed on destruction.
class Key {
 public:
  Key(RegRoot root, std::string_view name, REGSAM access)
      : error_(RegOpenKeyExA(RootKey(root), std::string(name).c_str(), 0, access, &handle_)) {}
  ~Key() {
    if (error_ == ERROR_SUCCESS) RegCloseKey(handle_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  Win32Error Error() const { return static_cast<Win32Error>(error_); }
  HKEY Handle() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
  LONG error_;
};

std::string Joined(std::string_view key, const std::string& subKey) {
  return key.empty() ? subKey : std::string(key) + "\\" + subKey;
}

}  // namespace

RegData RegData::String(std::string_view text) {
  std::string bytes(text);
  bytes.push_back('\0');
  return RegData{kRegSz, std::move(bytes)};
}

RegData RegData::Dword(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return RegData{kRegDword, std::move(bytes)};
}

bool KeyExists(RegRoot root, std::string_view key) { return Key(root, key, KEY_READ).Error() == kErrorSuccess; }

Win32Error CreateKey(RegRoot root, std::string_view key) {
  HKEY handle = nullptr;
  DWORD disposition = 0;
  const LONG error = RegCreateKeyExA(RootKey(root), std::string(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &handle, &disposition);
  if (error == ERROR_SUCCESS) RegCloseKey(handle);
  return static_cast<Win32Error>(error);
}

Result<RegData> GetValue(RegRoot root, std::string_view key, std::string_view name) {
  const Key opened(root, key, KEY_QUERY_VALUE);
  if (opened.Error() != kErrorSuccess) return Failure<RegData>(opened.Error());
  const std::string valueName(name);
  DWORD type = 0, size = 0;
  LONG error = RegQueryValueExA(opened.Handle(), valueName.c_str(), nullptr, &type, nullptr, &size);
  if (error != ERROR_SUCCESS) return Failure<RegData>(static_cast<Win32Error>(error));
  RegData value{type, std::string(size, '\0')};
  error = RegQueryValueExA(opened.Handle(), valueName.c_str(), nullptr, &type,
                           reinterpret_cast<BYTE*>(value.bytes.data()), &size);
  if (error != ERROR_SUCCESS) return Failure<RegData>(static_cast<Win32Error>(error));
  value.type = type;
  value.bytes.resize(size);
  return Success(std::move(value));
}

Win32Error SetValue(RegRoot root, std::string_view key, std::string_view name, const RegData& value) {
  const Key opened(root, key, KEY_SET_VALUE);
  if (opened.Error() != kErrorSuccess) return opened.Error();
  return static_cast<Win32Error>(RegSetValueExA(opened.Handle(), std::string(name).c_str(), 0, value.type,
                                                reinterpret_cast<const BYTE*>(value.bytes.data()),
                                                static_cast<DWORD>(value.bytes.size())));
}

Win32Error DeleteValue(RegRoot root, std::string_view key, std::string_view name) {
  const Key opened(root, key, KEY_SET_VALUE);
  if (opened.Error() != kErrorSuccess) return opened.Error();
  return static_cast<Win32Error>(RegDeleteValueA(opened.Handle(), std::string(name).c_str()));
}

Win32Error DeleteKey(RegRoot root, std::string_view key) {
  for (const std::string& subKey : SubKeys(root, key)) {
    if (const Win32Error error = DeleteKey(root, Joined(key, subKey))) return error;
  }
  return static_cast<Win32Error>(RegDeleteKeyA(RootKey(root), std::string(key).c_str()));
}

std::vector<std::string> SubKeys(RegRoot root, std::string_view key) {
  std::vector<std::string> names;
  const Key opened(root, key, KEY_ENUMERATE_SUB_KEYS);
  if (opened.Error() != kErrorSuccess) return names;
  char name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    if (RegEnumKeyExA(opened.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::string> ValueNames(RegRoot root, std::string_view key) {
  std::vector<std::string> names;
  const Key opened(root, key, KEY_QUERY_VALUE);
  if (opened.Error() != kErrorSuccess) return names;
  char name[16384];
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    if (RegEnumValueA(opened.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  return names;
}

}  // namespace nox::win32
