/*
 * Backs TestComputer with a fresh emulated NT 4.0 machine for each instance. State owns the built
 * machine, a host directory in its temporary folder and the root "C:". HostOf maps DOS paths to
 * host files through the machine's dosdevices links, so the test's own file checks bypass the
 * platform file services. The Program Manager peer starts on demand and ends with State, and
 * claims do nothing.
 */
#include "support/test_computer_emulated.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/emulated/machine/machine_builder.h"
#include "platform/system_info.h"
#include "support/built_machine.h"
#include "support/progman_peer.h"

namespace nox::test {
namespace fs = std::filesystem;

namespace {

MachineOptions NtMachine() {
  MachineOptions options;
  options.os = "nt40";
  // The CD-ROM drive gets an empty list of files.
  options.cdrom = std::vector<MediumFile>{};
  return options;
}

}  // namespace

struct TestComputer::State {
  BuiltMachine built{NtMachine()};
  // Declared after built, so built.temp exists when this initializer runs.
  fs::path hostDir = built.temp.path / "host";
  std::string root = "C:";
  std::unique_ptr<ProgmanPeer> programManager;

  // The host file behind a DOS path, through the drive's link in dosdevices.
  fs::path HostOf(std::string_view dosPath) const {
    // HostOf("C:\SETUP\INSTALL.CFG") gives <machine>/dosdevices/c:/SETUP/INSTALL.CFG: the drive
    // letter is lowercased, and empty pieces from doubled or trailing backslashes are dropped.
    if (dosPath.size() < 2 || dosPath[1] != ':') throw std::logic_error("not a DOS path");
    fs::path path = built.machine.Dir() / "dosdevices" /
                    (std::string(1, static_cast<char>(std::tolower(dosPath[0]))) + ":");
    std::string rest(dosPath.substr(2));
    std::size_t start = 0;
    while (start < rest.size()) {
      std::size_t end = rest.find('\\', start);
      if (end == std::string::npos) end = rest.size();
      if (end > start) path /= rest.substr(start, end - start);
      start = end + 1;
    }
    return path;
  }
};

// create_directory makes only the last level, whose parent is the built machine's temporary
// folder.
TestComputer::TestComputer() : state_(std::make_unique<State>()) { fs::create_directory(state_->hostDir); }
TestComputer::~TestComputer() = default;

Machine& TestComputer::machine() { return state_->built.machine; }
const std::string& TestComputer::Root() const { return state_->root; }
std::string TestComputer::Path(std::string_view relative) const { return state_->root + "\\" + std::string(relative); }
void TestComputer::StartProgramManager() {
  // A second call keeps the running peer; ProgmanPeer's destructor sends it SIGTERM and waits when
  // State is destroyed.
  if (state_->programManager) return;
  state_->programManager = std::make_unique<ProgmanPeer>();
  state_->programManager->Start(state_->built.machine.Dir());
}

const char* TestComputer::ComputerNameKey() {
  return "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
}
const fs::path& TestComputer::HostDir() const { return state_->hostDir; }

void TestComputer::Write(std::string_view dosPath, std::string_view bytes) {
  const fs::path path = state_->HostOf(dosPath);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string TestComputer::Read(std::string_view dosPath) const {
  std::ifstream in(state_->HostOf(dosPath), std::ios::binary);
  std::ostringstream bytes;
  // A missing file reads as an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

bool TestComputer::Exists(std::string_view dosPath) const { return fs::exists(state_->HostOf(dosPath)); }
// remove_all takes a folder with its contents, and a missing path is no error.
void TestComputer::Remove(std::string_view dosPath) { fs::remove_all(state_->HostOf(dosPath)); }

// Each test has its own fresh machine, so nothing needs restoring and claims are ignored.
void TestComputer::Claim(std::string_view) {}
void TestComputer::ClaimKey(RegRoot, std::string_view) {}
void TestComputer::ClaimValue(RegRoot, std::string_view, std::string_view) {}

// The cast holds because machine() returns the BuiltMachine's machine, which is an
// EmulatedMachine.
EmulatedMachine& Emulated(TestComputer& computer) { return static_cast<EmulatedMachine&>(computer.machine()); }

void SetPlatform(TestComputer& computer, int platformId) {
  // Any id other than kPlatformWindows or kPlatformNt maps to "win31".
  const char* version = platformId == kPlatformWindows ? "win95"
                        : platformId == kPlatformNt    ? "nt40"
                                                       : "win31";
  Registry& reg = computer.machine().Reg();
  // The key is created first, then its Version value is set, and each step must succeed.
  ASSERT_EQ(reg.CreateKey(RegRoot::CurrentUser, "Software\\Wine"), kErrorSuccess);
  ASSERT_EQ(reg.SetValue(RegRoot::CurrentUser, "Software\\Wine", "Version", RegValue::String(version)),
            kErrorSuccess);
}

}  // namespace nox::test
