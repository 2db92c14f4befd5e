#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/registry.h"

namespace nox::test {

// The computer a test of the logic runs on, the same for the test's source
// on both systems. On Linux it is a fresh emulated Windows NT 4.0 machine
// (computer WORKSTATION1, a blank diskette in A:, an empty CD-ROM in D:) of
// the test's own. Under Wine it is the prefix the test program runs in, which
// every test of the run shares: a copy for the run, with the same drives
// (wine-run.sh --version nt40 --drive a --drive d=cdrom). Either way the test gets a scratch folder on
// drive C: that no other test sees, and a host directory for files of its
// own beside the computer.
class TestComputer {
 public:
  TestComputer();
  ~TestComputer();
  TestComputer(const TestComputer&) = delete;
  TestComputer& operator=(const TestComputer&) = delete;

  Machine& machine();
  FileSystem& Files() { return machine().Files(); }

  // The scratch folder as a DOS path without its backslash: the whole of
  // drive C: of a fresh emulated machine ("C:"), a fresh folder of C: under
  // Wine.
  const std::string& Root() const;
  // A path inside the scratch folder ("SETUP\INSTALL.CFG").
  std::string Path(std::string_view relative) const;
  // Has the computer's Program Manager answer DDE: the emulated machine's
  // peer, running until the computer goes; the system's own shell on
  // Windows.
  void StartProgramManager();

  // The key of HKEY_LOCAL_MACHINE whose value ComputerName is the name the
  // computer gives: the stored name on the emulated machine, the active one
  // on Windows.
  static const char* ComputerNameKey();
  // A fresh host directory of the test, removed with the computer.
  const std::filesystem::path& HostDir() const;

  // Files reached past the platform's file services, as the test's own
  // check: the host's file access on the emulated machine's drives, the
  // Win32 API itself under Wine. Write makes the missing folders.
  void Write(std::string_view dosPath, std::string_view bytes);
  std::string Read(std::string_view dosPath) const;
  bool Exists(std::string_view dosPath) const;
  void Remove(std::string_view dosPath);

  // What the test may leave outside its scratch folder on a shared
  // computer: a file or folder (with everything in it) that the logic makes
  // in a fixed place, a registry key, a value. Under Wine a path or key is
  // cleared now and again when the computer goes, and a value gets its old
  // data back then; a fresh emulated machine has nothing to clear.
  void Claim(std::string_view dosPath);
  void ClaimKey(RegRoot root, std::string_view key);
  void ClaimValue(RegRoot root, std::string_view key, std::string_view name);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace nox::test
