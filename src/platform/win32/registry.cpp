/*
 * Reaches the system registry for the Registry class; Impl keeps the chosen view and whether this
 * is a 32-bit process on 64-bit Windows. MakeRegistry detects the latter once, and each call then
 * opens its key anew through the closing Key wrapper, with rights from Impl::Access, so SetView
 * affects only later calls. DeleteKey removes subkeys recursively before the key itself, and the
 * enumerations keep what they found before the first failure.
 */
#include <utility>

#include "platform/win32/services.h"

namespace nox {

struct Registry::Impl {
  // Starts in the 32-bit program view; SetView changes it for all later calls.
  RegView view = RegView::Program32;
  // A 32-bit program on a 64-bit system: only there do the views differ.
  bool wow64 = false;

  // The access rights with the view's flag where the views differ.
  REGSAM Access(REGSAM access) const {
    // Program32 adds nothing and so gets the process's default view; a 64-bit process has wow64
    // false, and Native is already its default view.
    return view == RegView::Native && wow64 ? access | KEY_WOW64_64KEY : access;
  }
};

namespace {

HKEY RootKey(RegRoot root) {
  switch (root) {
    case RegRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
  }
  return HKEY_LOCAL_MACHINE;
}

// Looked up at run time: systems before 64-bit Windows lack both.
bool RunsUnderWow64() {
  using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const auto isWow64 =
      kernel ? reinterpret_cast<IsWow64>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process"))) : nullptr;
  BOOL wow64 = FALSE;
  // False when the function is absent or the call fails; the out value counts only after a
  // successful call.
  return isWow64 != nullptr && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

LONG DeleteOneKey(HKEY root, const std::string& key, REGSAM viewFlag) {
  // A view flag needs RegDeleteKeyExA, looked up at run time; where it is absent, the plain call
  // deletes in the default view.
  if (viewFlag == 0) return RegDeleteKeyA(root, key.c_str());
  using DeleteKeyEx = LONG(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD);
  HMODULE advapi = GetModuleHandleA("advapi32.dll");
  const auto deleteKeyEx =
      advapi ? reinterpret_cast<DeleteKeyEx>(reinterpret_cast<void*>(GetProcAddress(advapi, "RegDeleteKeyExA")))
             : nullptr;
  return deleteKeyEx ? deleteKeyEx(root, key.c_str(), viewFlag, 0) : RegDeleteKeyA(root, key.c_str());
}

// An open key, closed on destruction.
class Key {
 public:
  // handle_ is declared before error_, so its nullptr initializer runs first and does not
  // overwrite the handle that RegOpenKeyExA writes.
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
  // An empty parent gives the subkey name alone, so subkeys of a root get no leading backslash:
  // Joined("", "A") is A, and Joined("S", "A") is S\A.
  return key.empty() ? subKey : std::string(key) + "\\" + subKey;
}

}  // namespace

namespace win32 {

std::unique_ptr<Registry> MakeRegistry() {
  auto impl = std::make_unique<Registry::Impl>();
  impl->wow64 = RunsUnderWow64();
  return std::make_unique<Registry>(std::move(impl));
}

}  // namespace win32

Registry::Registry(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Registry::~Registry() = default;

RegView Registry::View() const { return impl_->view; }

void Registry::SetView(RegView view) { impl_->view = view; }

bool Registry::KeyExists(RegRoot root, std::string_view key) {
  return Key(root, key, impl_->Access(KEY_READ)).Error() == kErrorSuccess;
}

Win32Error Registry::CreateKey(RegRoot root, std::string_view key) {
  HKEY handle = nullptr;
  DWORD disposition = 0;
  // Opens the key if it already exists; the handle is needed only for this call and is closed at
  // once.
  const LONG error = RegCreateKeyExA(RootKey(root), std::string(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     impl_->Access(KEY_ALL_ACCESS), nullptr, &handle, &disposition);
  if (error == ERROR_SUCCESS) RegCloseKey(handle);
  return static_cast<Win32Error>(error);
}

Result<RegValue> Registry::GetValue(RegRoot root, std::string_view key, std::string_view name) {
  const Key opened(root, key, impl_->Access(KEY_QUERY_VALUE));
  if (opened.Error() != kErrorSuccess) return Failure<RegValue>(opened.Error());
  const std::string valueName(name);
  RegValue value;
  LONG error = ERROR_MORE_DATA;
  // The value may grow between asking its size and reading it.
  while (error == ERROR_MORE_DATA) {
    DWORD type = 0, size = 0;
    // The first query asks only for the size; if the value grew before the second query, that
    // query returns ERROR_MORE_DATA and the loop asks again, e.g. 10 bytes reported but 14 stored
    // by then.
    error = RegQueryValueExA(opened.Handle(), valueName.c_str(), nullptr, &type, nullptr, &size);
    if (error != ERROR_SUCCESS) break;
    value.data.assign(size, '\0');
    error = RegQueryValueExA(opened.Handle(), valueName.c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(value.data.data()), &size);
    value.type = type;
    // Trims the buffer to the bytes actually written, which may be fewer than the size first
    // reported.
    value.data.resize(size);
  }
  if (error != ERROR_SUCCESS) return Failure<RegValue>(static_cast<Win32Error>(error));
  return Success(std::move(value));
}

Win32Error Registry::SetValue(RegRoot root, std::string_view key, std::string_view name, const RegValue& value) {
  const Key opened(root, key, impl_->Access(KEY_SET_VALUE));
  if (opened.Error() != kErrorSuccess) return opened.Error();
  return static_cast<Win32Error>(RegSetValueExA(opened.Handle(), std::string(name).c_str(), 0, value.type,
                                                reinterpret_cast<const BYTE*>(value.data.data()),
                                                static_cast<DWORD>(value.data.size())));
}

Win32Error Registry::DeleteValue(RegRoot root, std::string_view key, std::string_view name) {
  const Key opened(root, key, impl_->Access(KEY_SET_VALUE));
  if (opened.Error() != kErrorSuccess) return opened.Error();
  return static_cast<Win32Error>(RegDeleteValueA(opened.Handle(), std::string(name).c_str()));
}

// Windows NT's RegDeleteKey refuses a key that has subkeys: they go first,
// deepest first.
Win32Error Registry::DeleteKey(RegRoot root, std::string_view key) {
  // A missing key answers kErrorFileNotFound without touching anything.
  if (!KeyExists(root, key)) return kErrorFileNotFound;
  // Each subkey is deleted recursively; the first failure ends the walk and is returned, leaving
  // the remaining subkeys and the key in place.
  for (const std::string& subKey : SubKeys(root, key)) {
    if (const Win32Error error = DeleteKey(root, Joined(key, subKey))) return error;
  }
  // Access(0) yields only the view flag, KEY_WOW64_64KEY or 0, which DeleteOneKey uses to choose
  // the call.
  return static_cast<Win32Error>(DeleteOneKey(RootKey(root), std::string(key), impl_->Access(0)));
}

std::vector<std::string> Registry::SubKeys(RegRoot root, std::string_view key) {
  std::vector<std::string> names;
  const Key opened(root, key, impl_->Access(KEY_ENUMERATE_SUB_KEYS));
  if (opened.Error() != kErrorSuccess) return names;
  // Key names are at most 255 characters, so 256 leaves room for the terminating zero.
  char name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = sizeof name;
    // Any failure, ERROR_NO_MORE_ITEMS at the end included, stops the walk and keeps the names
    // found so far.
    if (RegEnumKeyExA(opened.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<std::string> Registry::ValueNames(RegRoot root, std::string_view key) {
  std::vector<std::string> names;
  const Key opened(root, key, impl_->Access(KEY_QUERY_VALUE));
  if (opened.Error() != kErrorSuccess) return names;
  // Room for 16383 characters, the longest value name, plus the terminating zero.
  std::string name(16384, '\0');
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(name.size());
    if (RegEnumValueA(opened.Handle(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    names.emplace_back(name.data(), length);
  }
  return names;
}

}  // namespace nox
