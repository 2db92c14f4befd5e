/*
 * Tests DOS path handling in three steps. ParseDosPath turns a string into a location or an error,
 * Absolute resolves it against the current directories a CurrentDirs supplies for each drive, and
 * FormatDosPath writes it back with backslashes.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

namespace nox {
namespace {

// C is the current drive, at \NOXWL\SUB. A is at \DISK1 and B is at its root, and any other drive
// reports C's directory.
class FixedDirs : public CurrentDirs {
 public:
  FixedDirs() {
    c_.drive = 'C';
    c_.parts = {"NOXWL", "SUB"};
    a_.drive = 'A';
    a_.parts = {"DISK1"};
    b_.drive = 'B';
  }
  const DosLocation& Current() const override { return c_; }
  const DosLocation& CurrentOf(char drive) const override { return drive == 'A' ? a_ : drive == 'B' ? b_ : c_; }

 private:
  DosLocation a_, b_, c_;
};

struct PathCase {
  const char* path;
  const char* absolute;  // nullptr when parsing fails
  Win32Error error;
};

TEST(DosPath, AbsoluteFormsAndErrors) {
  // The cases cover several rules. Slashes and doubled separators are normalized, only the drive
  // letter is upper-cased, ".." never climbs above a root, and trailing dots and spaces are
  // dropped. A UNC server and share form the root, and wildcards are refused when not allowed.
  const PathCase cases[] = {
      {"C:\\NOXWL\\TUVAR.EXE", "C:\\NOXWL\\TUVAR.EXE", 0},
      {"c:/noxwl//tuvar.exe", "C:\\noxwl\\tuvar.exe", 0},
      {"TUVAR.EXE", "C:\\NOXWL\\SUB\\TUVAR.EXE", 0},
      {"..\\X", "C:\\NOXWL\\X", 0},
      {"\\X", "C:\\X", 0},
      {"A:X", "A:\\DISK1\\X", 0},
      {"A:", "A:\\DISK1", 0},
      {"B:", "B:\\", 0},
      {"C:\\..\\..\\..\\WINDOWS", "C:\\WINDOWS", 0},
      {"..\\..\\..\\..", "C:\\", 0},
      {"C:\\A\\.\\B\\..\\C", "C:\\A\\C", 0},
      {"C:\\FILE.  ", "C:\\FILE", 0},
      {"\\\\SERVER\\SHARE\\SUITE\\SETUP.EXE", "\\\\SERVER\\SHARE\\SUITE\\SETUP.EXE", 0},
      {"\\\\SERVER\\SHARE\\..\\..", "\\\\SERVER\\SHARE\\", 0},
      {"", nullptr, kErrorPathNotFound},
      {"C:\\A<B", nullptr, kErrorInvalidName},
      {"C:\\A\\B:C", nullptr, kErrorInvalidName},
      {"C:\\A|B", nullptr, kErrorInvalidName},
      {"C:\\A\"B", nullptr, kErrorInvalidName},
      {"C:\\*.*", nullptr, kErrorInvalidName},
      {"C:\\A\x01", nullptr, kErrorInvalidName},
      {"1:\\A", nullptr, kErrorInvalidName},
      {"\\\\SERVER", nullptr, kErrorBadNetPath},
  };
  FixedDirs dirs;
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    auto parsed = ParseDosPath(c.path);
    // ASSERT stops the loop at the first error mismatch, so Absolute is only reached after a
    // matching parse.
    ASSERT_EQ(parsed.error, c.error);
    if (c.absolute) {
      EXPECT_EQ(FormatDosPath(Absolute(parsed.value, dirs)), c.absolute);
    }
  }
}

TEST(DosPath, WildcardsOnlyInTheLastName) {
  // The second argument allows wildcards, but only in the last name.
  EXPECT_TRUE(ParseDosPath("A:\\*.*", true).ok());
  EXPECT_EQ(ParseDosPath("A:\\*\\X", true).error, kErrorInvalidName);
  // A single 256-character name is too long, not invalid.
  EXPECT_EQ(ParseDosPath(std::string("C:\\") + std::string(256, 'x')).error, kErrorFilenameTooLong);
}

}  // namespace
}  // namespace nox
