/*
 * Holds the machine and user hives in memory, each tied to its file by a stamp. A hive is read
 * again whenever its stamp differs or the stamp may hide a change. Every call goes through
 * Impl::Open, which normalises the key, maps HKCR under HKLM\Software\Classes, picks the hive and,
 * for 64-bit machine hives, applies the current view. Changing calls take the hive's file lock
 * first, then refresh, edit and Commit while the lock is still held. A failed write marks the hive
 * stale so that the next call reads the file again.
 */
#include "platform/emulated/registry/emulated_registry.h"

#include <array>
#include <utility>

#include "platform/ansi_string.h"
#include "platform/crash_point.h"
#include "platform/emulated/files/durable_file.h"
#include "platform/emulated/registry/registry_view.h"
#include "platform/emulated/files/file_lock.h"
#include "platform/emulated/registry/registry_hive.h"

namespace nox {
namespace {

// What a new hive file starts with; the user hive names the one user of
// the machine.
constexpr std::string_view kMachineHeader =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to REGISTRY\\\\Machine\n"
    "\n"
    "#arch=win32\n";
constexpr std::string_view kUserHeader =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "#arch=win32\n";

constexpr std::string_view kClassesKey = "Software\\Classes";

// "A\\B\" -> "A\B": empty components are dropped.
std::string NormalisedKey(std::string_view key) {
  std::string out;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t slash = key.find('\\', start);
    if (slash == std::string_view::npos) slash = key.size();
    if (slash > start) {
      if (!out.empty()) out += '\\';
      out += key.substr(start, slash - start);
    }
    start = slash + 1;
  }
  return out;
}

// One hive in memory and what is known of its file. stale forces the next Refresh to read the
// file, and it starts true so the first Refresh always reads.
struct HiveFile {
  std::filesystem::path path;
  std::string_view header;
  std::string_view rootName;  // as [Faults] entries name the root
  FileStamp stamp;
  bool stale = true;
  bool win64 = false;  // the hive is a 64-bit system's
  bool compareContents = false;  // the stamp may hide a change: compare the text
  Hive hive{""};

  void Remember(const FileStamp& now) {
    stamp = now;
    // When the stamp alone cannot be trusted, later refreshes compare the file's text as well.
    compareContents = StampMayHideChanges(now);
    stale = false;
  }
};

// Tells whether the hive's pieces, laid end to end, equal the text exactly. This separates a
// rewrite that kept the same stamp from no change at all.
bool HasText(const Hive& hive, std::string_view text) {
  for (std::string_view piece : hive.Pieces()) {
    if (text.substr(0, piece.size()) != piece) return false;
    text.remove_prefix(piece.size());
  }
  return text.empty();
}

}  // namespace

struct Registry::Impl {
  HiveFile machine;
  HiveFile user;
  std::function<std::optional<std::string>(std::string_view)> faultFor;
  RegView view = RegView::Program32;

  // Whether a call only reads a hive or may change it.
  enum class Access { Read, Change };

  // A key of one hive, read afresh when its file changed. A change holds
  // the hive's lock from before that reading until the changed hive is in
  // place, so that no other program's change comes in between and is lost.
  struct Target {
    HiveFile& file;
    std::string key;
    bool isRoot;  // the caller named the root itself
    // Held only for changing calls. It is released when the Target goes away, which in each
    // changing call is after Commit.
    FileLock lock;
    Win32Error lockError = kErrorSuccess;  // the lock could not be taken: change nothing
  };

  Target Open(RegRoot root, std::string_view key, Access access) {
    std::string path = NormalisedKey(key);
    bool isRoot = path.empty();
    // HKCR shares the machine hive. Its keys go under Software\Classes, and naming HKCR itself
    // gives Software\Classes.
    if (root == RegRoot::ClassesRoot) path = isRoot ? std::string(kClassesKey) : std::string(kClassesKey) + "\\" + path;
    HiveFile& file = root == RegRoot::CurrentUser ? user : machine;
    Target target{file, std::move(path), isRoot, FileLock{}};
    if (access == Access::Change) {
      Result<FileLock> lock = FileLock::Acquire(file.path);
      // Without the lock nothing is refreshed, and each changing call returns this error without
      // touching the hive.
      if (!lock.ok()) {
        target.lockError = lock.error;
        return target;
      }
      target.lock = std::move(lock.value);
      // What a writer killed half-way left behind goes before this one writes.
      RemoveStaleTemporaryFiles(file.path);
    }
    // Refreshing only after the lock is taken means a change is applied to the newest text on
    // disk.
    Refresh(file);
    // Only HKLM keys of a 64-bit hive are mapped for the current view. HKCU and 32-bit hives keep
    // the key as given.
    if (root == RegRoot::LocalMachine && file.win64) target.key = MachineKeyInView(std::move(target.key), view);
    if (access == Access::Change) CrashPoint("hive-locked");
    return target;
  }

  static void Refresh(HiveFile& file) {
    // A hive marked stale, or one whose file stamp differs, is always read.
    bool sameStamp = !file.stale && StampOf(file.path) == file.stamp;
    if (sameStamp && !file.compareContents) return;
    std::string error;
    std::optional<FileContents> contents = ReadWholeFile(file.path, error);
    // The hive stays stale and the call throws, so every later call tries the read again.
    if (!error.empty()) {
      file.stale = true;
      throw HiveError(file.path.string() + ": cannot be read: " + error);
    }
    // Same stamp and same text: the parsed hive is kept and only the stamp is remembered again.
    // Remembering it may end the text comparison once the stamp is old enough.
    if (sameStamp && contents && contents->stamp == file.stamp && HasText(file.hive, contents->text)) {
      file.Remember(contents->stamp);
      return;
    }
    // stale stays set while parsing, so a parse that throws leaves the next call to read the file
    // again.
    file.stale = true;
    if (contents) {
      file.hive = Hive::Parse(std::move(contents->text), file.path.string());
      file.win64 = HiveIsWin64(file.hive.Header());
      file.Remember(contents->stamp);
    } else {
      file.hive = Hive(std::string(file.header));
      file.win64 = false;
      file.Remember(FileStamp{});
    }
  }

  // Puts the changed hive on disk. When that fails the change is dropped:
  // the next call reads the file as it still is.
  static Win32Error Commit(HiveFile& file) {
    FileStamp written;
    Win32Error error = WriteFileDurably(file.path, file.hive.Pieces(), written, "hive");
    if (error != kErrorSuccess) {
      // The edited hive stays in memory, but stale makes the next Refresh replace it with the
      // file's text.
      file.stale = true;
      return error;
    }
    file.Remember(written);
    return kErrorSuccess;
  }

  // The entry name joins rootName, the key after view mapping and, for values, the value name.
  // SetValue on HKLM "Software\X" value "Path" asks about "HKLM\Software\X\Path", and a value of
  // the root asks about "HKLM\Path". The answer matches without regard to case.
  bool FaultIs(const Target& target, std::string_view name, bool ofValue, std::string_view fault) const {
    if (!faultFor) return false;
    std::string entry(target.file.rootName);
    entry += target.key;
    if (ofValue) {
      if (!target.key.empty()) entry += '\\';
      entry += name;
    }
    std::optional<std::string> answer = faultFor(entry);
    return answer && SameText(*answer, fault);
  }
};

namespace {

std::unique_ptr<Registry::Impl> OpenHives(std::filesystem::path systemReg, std::filesystem::path userReg,
                                          std::function<std::optional<std::string>(std::string_view)> faultFor) {
  auto impl = std::make_unique<Registry::Impl>();
  impl->machine.path = std::move(systemReg);
  impl->machine.header = kMachineHeader;
  impl->machine.rootName = "HKLM\\";
  impl->user.path = std::move(userReg);
  impl->user.header = kUserHeader;
  impl->user.rootName = "HKCU\\";
  impl->faultFor = std::move(faultFor);
  // Both hives are read before the registry exists, so a hive that cannot be read makes the
  // constructor throw HiveError.
  Registry::Impl::Refresh(impl->machine);
  Registry::Impl::Refresh(impl->user);
  return impl;
}

}  // namespace

Registry::Registry(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

EmulatedRegistry::EmulatedRegistry(std::filesystem::path systemReg, std::filesystem::path userReg,
                                   std::function<std::optional<std::string>(std::string_view)> faultFor)
    : Registry(OpenHives(std::move(systemReg), std::move(userReg), std::move(faultFor))) {}

Registry::~Registry() = default;

RegView Registry::View() const { return impl_->view; }

void Registry::SetView(RegView view) { impl_->view = view; }

bool Registry::KeyExists(RegRoot root, std::string_view key) {
  Impl::Target target = impl_->Open(root, key, Impl::Access::Read);
  return target.file.hive.HasKey(target.key);
}

Win32Error Registry::CreateKey(RegRoot root, std::string_view key) {
  Impl::Target target = impl_->Open(root, key, Impl::Access::Change);
  if (target.lockError) return target.lockError;
  // An existing key succeeds before the fault check and without a write, so "create-fails" only
  // affects new keys.
  if (target.file.hive.HasKey(target.key)) return kErrorSuccess;
  if (impl_->FaultIs(target, {}, false, "create-fails")) return kErrorAccessDenied;
  target.file.hive.CreateKey(target.key);
  return Impl::Commit(target.file);
}

Result<RegValue> Registry::GetValue(RegRoot root, std::string_view key, std::string_view name) {
  Impl::Target target = impl_->Open(root, key, Impl::Access::Read);
  std::optional<RegValue> value = target.file.hive.GetValue(target.key, name);
  if (!value) return Failure<RegValue>(kErrorFileNotFound);
  return Success(std::move(*value));
}

Win32Error Registry::SetValue(RegRoot root, std::string_view key, std::string_view name, const RegValue& value) {
  Impl::Target target = impl_->Open(root, key, Impl::Access::Change);
  if (target.lockError) return target.lockError;
  // SetValue needs an existing key and never creates one.
  if (!target.file.hive.HasKey(target.key)) return kErrorFileNotFound;
  if (impl_->FaultIs(target, name, true, "set-fails")) return kErrorAccessDenied;
  target.file.hive.SetValue(target.key, name, value);
  return Impl::Commit(target.file);
}

Win32Error Registry::DeleteValue(RegRoot root, std::string_view key, std::string_view name) {
  Impl::Target target = impl_->Open(root, key, Impl::Access::Change);
  if (target.lockError) return target.lockError;
  if (!target.file.hive.DeleteValue(target.key, name)) return kErrorFileNotFound;
  return Impl::Commit(target.file);
}

Win32Error Registry::DeleteKey(RegRoot root, std::string_view key) {
  Impl::Target target = impl_->Open(root, key, Impl::Access::Change);
  if (target.lockError) return target.lockError;
  // The root of a hive cannot be deleted, and neither can HKCR itself, which is Software\Classes.
  if (target.isRoot) return kErrorAccessDenied;
  if (!target.file.hive.DeleteKey(target.key)) return kErrorFileNotFound;
  return Impl::Commit(target.file);
}

std::vector<std::string> Registry::SubKeys(RegRoot root, std::string_view key) {
  Impl::Target target = impl_->Open(root, key, Impl::Access::Read);
  return target.file.hive.SubKeys(target.key);
}

std::vector<std::string> Registry::ValueNames(RegRoot root, std::string_view key) {
  Impl::Target target = impl_->Open(root, key, Impl::Access::Read);
  return target.file.hive.ValueNames(target.key);
}

bool ParseRegistryPath(std::string_view path, RegRoot& root, std::string& key) {
  static constexpr std::array<std::pair<std::string_view, RegRoot>, 6> kRoots = {{
      {"HKLM", RegRoot::LocalMachine},
      {"HKEY_LOCAL_MACHINE", RegRoot::LocalMachine},
      {"HKCU", RegRoot::CurrentUser},
      {"HKEY_CURRENT_USER", RegRoot::CurrentUser},
      {"HKCR", RegRoot::ClassesRoot},
      {"HKEY_CLASSES_ROOT", RegRoot::ClassesRoot},
  }};
  // The root name ends at the first backslash and matches in any case. "hkcu\Software\X" gives
  // CurrentUser and "Software\X", while "HKLM" alone gives an empty key.
  std::size_t slash = path.find('\\');
  std::string_view head = path.substr(0, slash);
  for (const auto& [name, which] : kRoots) {
    if (SameText(head, name)) {
      root = which;
      key = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
      return true;
    }
  }
  return false;
}

}  // namespace nox
