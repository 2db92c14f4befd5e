#include "engine/path_routines.h"

#include <gtest/gtest.h>

#include <string>

namespace nox {
namespace {

TEST(PathRoutines, AddPathNameJoinsWithOneBackslash) {
  struct Case {
    const char* dir;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\NOXWL", "TUVAR.EXE", "C:\\NOXWL\\TUVAR.EXE"},
      {"C:\\NOXWL\\", "TUVAR.EXE", "C:\\NOXWL\\TUVAR.EXE"},
      {"A:", "X", "A:\\X"},
      {"", "X", "\\X"},
      {"C:\\", "", "C:\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddPathName(c.dir, c.name), c.expected) << c.dir;
}

TEST(PathRoutines, AddPathNameCutsAt255) {
  const std::string joined = AddPathName(std::string(250, 'D'), "LONGNAME.EXT");
  EXPECT_EQ(joined, std::string(250, 'D') + "\\LONG");
}

TEST(PathRoutines, SetupDirCutsAfterTheLastBackslashOrColon) {
  struct Case {
    const char* program;
    const char* expected;
  };
  const Case cases[] = {
      {"A:\\SETUP.EXE", "A:\\"},
      {"\\\\SERVER\\SHARE\\SUITE\\SETUP.EXE", "\\\\SERVER\\SHARE\\SUITE\\"},
      {"C:SETUP.EXE", "C:"},
      {"D:\\DIST\\DISK1\\SETUP.EXE", "D:\\DIST\\DISK1\\"},
      {"SETUP.EXE", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SetupDir(c.program), c.expected) << c.program;
  EXPECT_EQ(SetupDir("C:\\" + std::string(300, 'D') + "\\SETUP.EXE").size(), 255u);
}

}  // namespace
}  // namespace nox
