/*
 * Backs a test's computer with the real Windows machine. Each TestComputer gets its own scratch
 * folder, C:\NOXTEST\<process id>.<count>, and a host folder in the temp path. Tests claim paths,
 * registry keys and registry values outside the scratch folder, and State records them. The
 * destructor undoes them in a fixed order: claimed paths and keys are removed first, saved values
 * are then written back or deleted, and the scratch and host folders go last. The file helpers
 * work on DOS paths directly through the Win32 API.
 */
#include <windows.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/win32_machine.h"
#include "support/test_computer.h"

namespace nox::test {
namespace fs = std::filesystem;

namespace {

// Removes a file, or a folder with everything in it; read-only entries too.
void RemoveTree(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // Attributes are reset before deleting so that read-only files and folders can go; the directory
  // test below uses the value read before the reset.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA entry;
  // Children are removed depth first, so each folder is already empty when RemoveDirectoryA is
  // called on it.
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name != "." && name != "..") RemoveTree(path + "\\" + name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryA(path.c_str());
}

// Makes each missing folder of a path's parents.
void MakeParents(const std::string& path) {
  // The search starts at index 3 to pass over the drive root; for "C:\A\B\F.TXT" it makes "C:\A"
  // and then "C:\A\B". CreateDirectoryA fails on folders that already exist, and that failure is
  // ignored.
  for (std::size_t slash = path.find('\\', 3); slash != std::string::npos;
       slash = path.find('\\', slash + 1)) {
    CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
  }
}

// A number no other computer of this run has.
std::string NextName() {
  static int made = 0;
  // The process id keeps two test processes apart and the counter keeps two computers of one
  // process apart, e.g. "4120.1" then "4120.2".
  return std::to_string(GetCurrentProcessId()) + "." + std::to_string(++made);
}

struct SavedValue {
  RegRoot root;
  std::string key;
  std::string name;
  // The value as read at claim time; if that read failed, the value is deleted at the end instead
  // of restored.
  Result<RegValue> old;
};

}  // namespace

struct TestComputer::State {
  Win32Machine machine;
  std::string root;
  fs::path hostDir;
  std::vector<std::string> claimedPaths;
  std::vector<std::pair<RegRoot, std::string>> claimedKeys;
  std::vector<SavedValue> claimedValues;

  void Clear() {
    // The logic may have made a folder of the scratch the current one.
    SetCurrentDirectoryA("C:\\");
    // Paths are removed before keys, and every failure is ignored so one leftover does not stop
    // the rest.
    for (const std::string& path : claimedPaths) RemoveTree(path);
    for (const auto& [root, key] : claimedKeys) IgnoreError(machine.Reg().DeleteKey(root, key));
  }
};

TestComputer::TestComputer() : state_(std::make_unique<State>()) {
  const std::string name = NextName();
  CreateDirectoryA("C:\\NOXTEST", nullptr);
  state_->root = "C:\\NOXTEST\\" + name;
  // Removed first so the computer starts empty even if a folder of this name is already there.
  RemoveTree(state_->root);
  if (!CreateDirectoryA(state_->root.c_str(), nullptr)) throw std::runtime_error("cannot make " + state_->root);
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  // Host-side files such as the journal live here, apart from the DOS scratch folder.
  state_->hostDir = fs::path(temp) / ("nox-test-" + name);
  fs::remove_all(state_->hostDir);
  fs::create_directories(state_->hostDir);
}

TestComputer::~TestComputer() {
  State& s = *state_;
  s.Clear();
  // Values are restored after Clear, so a value is still written back even if a claimed key or a
  // test deleted its key; CreateKey makes the key again first.
  for (const SavedValue& saved : s.claimedValues) {
    if (saved.old.ok()) {
      IgnoreError(s.machine.Reg().CreateKey(saved.root, saved.key));
      IgnoreError(s.machine.Reg().SetValue(saved.root, saved.key, saved.name, saved.old.value));
    } else {
      IgnoreError(s.machine.Reg().DeleteValue(saved.root, saved.key, saved.name));
    }
  }
  RemoveTree(s.root);
  // This only succeeds once the folder is empty, so while another computer's scratch folder is
  // inside it, the folder stays.
  RemoveDirectoryA("C:\\NOXTEST");
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  fs::remove_all(s.hostDir, ignored);
}

Machine& TestComputer::machine() { return state_->machine; }
const std::string& TestComputer::Root() const { return state_->root; }
std::string TestComputer::Path(std::string_view relative) const { return state_->root + "\\" + std::string(relative); }
void TestComputer::StartProgramManager() {}

const char* TestComputer::ComputerNameKey() {
  return "System\\CurrentControlSet\\Control\\ComputerName\\ActiveComputerName";
}
const fs::path& TestComputer::HostDir() const { return state_->hostDir; }

void TestComputer::Write(std::string_view dosPath, std::string_view bytes) {
  const std::string path(dosPath);
  MakeParents(path);
  // CREATE_ALWAYS truncates an existing file; the parents are made first so that a deep path
  // works.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + path);
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  // A short write counts as a failure, and the handle is already closed when it throws.
  if (!ok || written != bytes.size()) throw std::runtime_error("cannot write " + path);
}

std::string TestComputer::Read(std::string_view dosPath) const {
  HANDLE file = CreateFileA(std::string(dosPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

bool TestComputer::Exists(std::string_view dosPath) const {
  // True for folders as well as files.
  return GetFileAttributesA(std::string(dosPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TestComputer::Remove(std::string_view dosPath) { RemoveTree(std::string(dosPath)); }

void TestComputer::Claim(std::string_view dosPath) {
  state_->claimedPaths.emplace_back(dosPath);
  // Removed now so the test starts without it, and removed again by Clear when the computer goes.
  RemoveTree(std::string(dosPath));
}

void TestComputer::ClaimKey(RegRoot root, std::string_view key) {
  state_->claimedKeys.emplace_back(root, std::string(key));
  IgnoreError(state_->machine.Reg().DeleteKey(root, key));
}

void TestComputer::ClaimValue(RegRoot root, std::string_view key, std::string_view name) {
  // Nothing is removed here; only the current value, or the error from reading it, is kept for the
  // destructor.
  state_->claimedValues.push_back(
      {root, std::string(key), std::string(name), state_->machine.Reg().GetValue(root, key, name)});
}

}  // namespace nox::test
