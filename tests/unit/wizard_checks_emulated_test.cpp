// The directory page's checks on what only the emulated machine can fake:
// the free space of a drive and its write protection.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/directory_check_fixture.h"
#include "support/test_computer_emulated.h"

namespace nox {
namespace {

using test::kImpossible;
using test::kNoSpace;

class DirectoryCheckOnEmulatedDrives : public test::DirectoryCheckTest {
 public:
  void SetCapacity(char drive, std::uint64_t bytes) {
    Settings().Set(std::string("Drive ") + drive + ":", "Capacity", std::to_string(bytes));
  }

  // Leaves free exactly `bytes` on drive C:.
  void LeaveFreeOnC(std::uint64_t bytes) {
    SetCapacity('C', 1'000'000'000);
    std::uint64_t used = 1'000'000'000 - files().FreeSpace('C').value;
    SetCapacity('C', used + bytes);
  }

  MachineIni& Settings() { return test::Emulated(computer).Settings(); }
};

TEST_F(DirectoryCheckOnEmulatedDrives, RefusedDirectoriesKeepThePage) {
  const std::vector<Case> cases = {
      {"less than five million bytes", [this] { LeaveFreeOnC(4'999'999); }, "C:\\SUITE",
       {kNoSpace}, 1},
      {"exactly five million bytes", [this] { LeaveFreeOnC(5'000'000); }, "C:\\SUITE2", {}, 2},
      {"both messages in a row", [this] { LeaveFreeOnC(1'000); }, "C:\\MISSING\\SUB",
       {kImpossible, kNoSpace}, 1},
      {"write-protected drive", [this] { Settings().Set("Drive C:", "WriteProtected", "1"); },
       "C:\\LOCKED", {kImpossible}, 1},
      {"blank diskette", {}, "a:\\SUITE", {kNoSpace}, 1},
  };
  for (const Case& c : cases) {
    Check(c);
    SetCapacity('C', 1'000'000'000'000);
    Settings().Set("Drive C:", "WriteProtected", "0");
  }
}

}  // namespace
}  // namespace nox
