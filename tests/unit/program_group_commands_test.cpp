/*
 * Checks ProgramGroupCommands, which builds the Program Manager command strings for the suite's
 * group. Each item string it produces is parsed back with ParseProgmanCommands. The first two
 * strings always create and show the group. The item rows after them depend on the system kind,
 * and on both the admin toolkit flag and the toolkit file.
 */
#include "integration/program_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_record.h"
#include "platform/emulated/dde/progman_commands.h"
#include "session/session.h"

namespace nox {
namespace {

TEST(ProgramGroupCommandsTest, RowsFollowTheSystemAndTheToolkit) {
  struct Case {
    std::uint8_t os;
    std::uint16_t flags;
    bool toolkitFile;
    std::vector<std::string> items;  // the names of the items, in order
  };
  // Windows 95 adds Za-Zuzud and DOS Menu, while NT adds NT-Check instead. The toolkit row appears
  // only when the flag and the file are both present; either one alone adds nothing.
  const Case cases[] = {
      {kOsWindows95, 0, false, {"NOXWALL", "Za-Zuzud", "Help", "DOS Menu", "Da-Vevar"}},
      {kOsWindowsNt, 0, false, {"NOXWALL", "NT-Check", "Help", "Da-Vevar"}},
      {kOsWindowsNt, kFlagAdminToolkit, false, {"NOXWALL", "NT-Check", "Help", "Da-Vevar"}},
      {kOsWindowsNt, 0, true, {"NOXWALL", "NT-Check", "Help", "Da-Vevar"}},
      {kOsWindows95,
       kFlagAdminToolkit,
       true,
       {"NOXWALL", "Za-Zuzud", "Help", "DOS Menu", "Da-Vevar", "Administrator's Toolkit"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> commands =
        ProgramGroupCommands(c.os, "OS", "C:\\T", c.flags, c.toolkitFile);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], R"([CreateGroup("NOXWALL for OS","TUVAR.GRP")])");
    EXPECT_EQ(commands[1], R"([ShowGroup("TUVAR.GRP",1)])");
    std::vector<std::string> items;
    for (std::size_t i = 2; i < commands.size(); ++i) {
      const ProgmanParse parse = ParseProgmanCommands(commands[i]);
      ASSERT_TRUE(parse.ok());
      // The second argument of AddItem is the item's name. at() throws if it is absent, which
      // fails the test instead of reading out of range.
      items.push_back(parse.commands[0].args.at(1));
    }
    EXPECT_EQ(items, c.items) << int(c.os) << " " << c.flags << " " << c.toolkitFile;
  }
  // Index 3 is the second item. Its command joins the target directory with the program name and
  // ends with two empty arguments.
  EXPECT_EQ(ProgramGroupCommands(kOsWindows95, "Windows 95", "C:\\T", 0, false)[3],
            R"([AddItem("C:\T\ZAZUZUDW.EXE","Za-Zuzud",,)])");
}

// Even with a directory of more than 300 characters, every command must stay within 255
// characters.
TEST(ProgramGroupCommandsTest, CommandsAreCutToShortStrings) {
  const std::string longDir = "C:\\" + std::string(300, 'D');
  for (const std::string& c : ProgramGroupCommands(kOsWindows95, "Windows 95", longDir, 0, false)) {
    EXPECT_LE(c.size(), 255u);
  }
}

}  // namespace
}  // namespace nox
