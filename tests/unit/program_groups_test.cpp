/*
 * Checks ProgramGroups, which carries out parsed Program Manager commands by making folders and
 * .lnk shortcut files under the machine's Programs folder. The Groups fixture builds a fresh
 * emulated machine and places small stub files for three of the suite's programs in the target
 * directory. It then runs command strings one command at a time and returns the last outcome.
 * Shortcuts are read back from their host files with ShellLinkReader to check their path, name,
 * working directory, arguments, icon, hot key, show command and string encoding. Failures are
 * checked by the outcome's detail text and by what is left in the Programs folder.
 */
#include "platform/emulated/dde/program_groups.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "session/session.h"
#include "integration/program_group.h"
#include "platform/ansi_string.h"
#include "platform/file_system.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"
#include "support/built_machine.h"
#include "support/shell_link_reader.h"

namespace nox {
namespace {

constexpr const char* kTarget = "C:\\Program Files\\NOXWALL";

// Program Manager's groups on a fresh machine of a given system, with the
// suite's programs in place.
struct Groups {
  // The stubs each hold the two bytes "MZ", so shortcuts to them record a size of 2. Programs
  // without a stub, such as DOS Menu's and Da-Vevar's, still get shortcuts in the Windows 95 test.
  explicit Groups(const char* os = "win95") : built(Options(os)) {
    FileSystem& files = built.machine.Files();
    IgnoreError(files.MakeDir(kTarget));
    for (const char* name : {"TUVAR.EXE", "ZAZUZUDW.EXE", "TUVAR.HLP"}) {
      Result<DosFile> f = files.Create(std::string(kTarget) + "\\" + name);
      IgnoreError(f.value.Write("MZ", 2));
    }
  }

  // Options is static because the initializer of built calls it before the object's other members
  // exist.
  static MachineOptions Options(const char* os) {
    MachineOptions options;
    options.os = os;
    return options;
  }

  // Carries out one command string, command by command; the outcome of the
  // last.
  ProgmanOutcome Run(const std::string& text) {
    const ProgmanParse parse = ParseProgmanCommands(text);
    EXPECT_TRUE(parse.ok()) << text;
    ProgmanOutcome outcome;
    // Only the last command's outcome is kept. An earlier failure in a multi-command string is
    // hidden if a later command succeeds.
    for (const ProgmanCommand& c : parse.commands) outcome = groups.Carry(c);
    return outcome;
  }

  std::string Folder() { return ProgramsFolder(built.machine.System()); }
  // Maps a DOS path to the host file behind it. The value is taken without checking whether the
  // mapping succeeded.
  std::filesystem::path Host(const std::string& dos) {
    return built.machine.Files().HostPath(dos).value;
  }
  // Reads all bytes of the shortcut's host file and hands them to ShellLinkReader to decode.
  std::optional<test::ReadLink> Link(const std::string& dos) {
    std::ifstream in(Host(dos), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return test::ShellLinkReader::Read(bytes.str());
  }

  test::BuiltMachine built;
  // groups uses built.machine, so it must stay declared after built to be initialized after it.
  // The last argument is true only on an NT platform.
  ProgramGroups groups{built.machine.Files(), ProgramsFolder(built.machine.System()),
                       built.machine.System().PlatformId() == kPlatformNt};
};

// Sets the admin toolkit flag but passes no toolkit file, so no toolkit item is produced.
std::vector<std::string> SuiteCommands(std::uint8_t osKind, const char* osName) {
  return ProgramGroupCommands(osKind, osName, kTarget, kFlagAdminToolkit, false);
}

TEST(ProgramGroupsTest, TheSuitesGroupOnWindows95) {
  Groups g;
  for (const std::string& c : SuiteCommands(kOsWindows95, "Windows 95"))
    EXPECT_TRUE(g.Run(c).ok) << c;

  // The group's folder takes the name given to CreateGroup.
  const std::string group = "C:\\windows\\Start Menu\\Programs\\NOXWALL for Windows 95";
  EXPECT_EQ(g.Folder(), "C:\\windows\\Start Menu\\Programs");
  const std::pair<const char*, const char*> items[] = {{"NOXWALL", "TUVAR.EXE"},
                                                       {"Za-Zuzud", "ZAZUZUDW.EXE"},
                                                       {"Help", "TUVAR.HLP"},
                                                       {"DOS Menu", "TUVARDOS.EXE"},
                                                       {"Da-Vevar", "DAVEVAR.EXE"}};
  for (const auto& [name, program] : items) {
    const std::optional<test::ReadLink> link = g.Link(group + "\\" + name + ".lnk");
    ASSERT_TRUE(link.has_value()) << name;
    EXPECT_EQ(link->basePath, std::string(kTarget) + "\\" + program);
    EXPECT_EQ(link->name, name);
    EXPECT_EQ(link->workingDir, kTarget);
    EXPECT_FALSE(link->arguments.has_value());
    EXPECT_EQ(link->flags & 0x80, 0u) << "the Windows 95 shell writes code page strings";
    // Every shortcut records its drive as fixed.
    EXPECT_EQ(link->driveType, kDriveFixed);
  }
  // What the shortcut records of a target that exists.
  EXPECT_EQ(g.Link(group + "\\NOXWALL.lnk")->size, 2u);
}

TEST(ProgramGroupsTest, TheSuitesGroupOnWindowsNtIsEveryUsers) {
  Groups g("nt40");
  for (const std::string& c : SuiteCommands(kOsWindowsNt, "Windows NT"))
    EXPECT_TRUE(g.Run(c).ok) << c;
  const std::string group =
      "C:\\windows\\Profiles\\All Users\\Start Menu\\Programs\\NOXWALL for Windows NT";
  const std::optional<test::ReadLink> link = g.Link(group + "\\NT-Check.lnk");
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(link->basePath, std::string(kTarget) + "\\NTCHECK.EXE");
  EXPECT_EQ(link->name, "NT-Check");
  EXPECT_EQ(link->flags & 0x80, 0x80u) << "the NT shell writes UTF-16 strings";
  // The NT group has no DOS Menu item, so no shortcut for it may exist.
  EXPECT_FALSE(g.built.machine.Files().FileExists(group + "\\DOS Menu.lnk"));
}

TEST(ProgramGroupsTest, AnExistingGroupIsOpenedWithItsItems) {
  Groups g;
  // Creating a group that already exists opens it instead, even when the name differs only in case
  // ("TOOLS" matches "Tools"). AddItem always goes into the current group, which is the one
  // created or opened last, not "Other".
  ASSERT_TRUE(
      g.Run(R"([CreateGroup("Tools")][AddItem("C:\Program Files\NOXWALL\TUVAR.EXE","Old")])").ok);
  ASSERT_TRUE(
      g.Run(R"([CreateGroup("Other")][CreateGroup("TOOLS")][AddItem("C:\A.EXE","New")])").ok);
  FileSystem& files = g.built.machine.Files();
  EXPECT_TRUE(files.FileExists(g.Folder() + "\\Tools\\Old.lnk"));
  EXPECT_TRUE(files.FileExists(g.Folder() + "\\Tools\\New.lnk"));
  EXPECT_FALSE(files.FileExists(g.Folder() + "\\Other\\New.lnk"));
}

TEST(ProgramGroupsTest, DeleteGroupTakesItsItemsAlong) {
  Groups g;
  const std::string make = R"([CreateGroup("Tu-Var for Windows 95")])"
                           R"([AddItem("C:\A.EXE","A")][AddItem("C:\B.EXE","B")])";
  ASSERT_TRUE(g.Run(make).ok);
  const std::string group = g.Folder() + "\\Tu-Var for Windows 95";
  // A read-only shortcut must still be removed along with its group.
  IgnoreError(g.built.machine.Files().SetAttributes(group + "\\B.lnk", kAttrReadOnly));

  EXPECT_TRUE(g.Run(R"([DeleteGroup("Tu-Var for Windows 95")])").ok);
  EXPECT_FALSE(g.built.machine.Files().DirectoryExists(group));
  // The group that is gone is no longer where items go.
  EXPECT_EQ(g.Run(R"([AddItem("C:\A.EXE","A")])").detail, "no current group");
  EXPECT_EQ(g.Run(R"([DeleteGroup("Tu-Var for Windows 95")])").detail, "no such group");
}

TEST(ProgramGroupsTest, AddItemTakesEveryArgument) {
  Groups g;
  ASSERT_TRUE(g.Run(R"([CreateGroup(G)])").ok);
  // The argument order is command line, name, icon file, icon index, two position values (10 and
  // 20, which are not checked), working directory, hot key, and then a ninth argument of 1 that
  // gives show command 7. The remaining "/VERIFY" becomes the shortcut's arguments.
  const std::string add = R"([AddItem("C:\Program Files\NOXWALL\TUVAR.EXE /VERIFY","Check",)"
                          R"(C:\I.ICO,3,10,20,C:\WORK,1620,1,0)])";
  ASSERT_TRUE(g.Run(add).ok);
  const std::optional<test::ReadLink> link = g.Link(g.Folder() + "\\G\\Check.lnk");
  ASSERT_TRUE(link.has_value());
  // A program path with blanks ends where the existing file does.
  EXPECT_EQ(link->basePath, "C:\\Program Files\\NOXWALL\\TUVAR.EXE");
  EXPECT_EQ(link->arguments, "/VERIFY");
  EXPECT_EQ(link->iconLocation, "C:\\I.ICO");
  EXPECT_EQ(link->iconIndex, 3);
  EXPECT_EQ(link->workingDir, "C:\\WORK");
  EXPECT_EQ(link->hotKey, 1620);
  EXPECT_EQ(link->showCommand, 7u);

  // Without a name the item is called after its program; the same name again
  // replaces it.
  ASSERT_TRUE(g.Run(R"([AddItem(C:\BIN\TOOL.EXE)][AddItem(C:\BIN\TOOL.EXE,,,,,,,,1)])").ok);
  const std::optional<test::ReadLink> tool = g.Link(g.Folder() + "\\G\\TOOL.lnk");
  ASSERT_TRUE(tool.has_value());
  EXPECT_EQ(tool->name, "TOOL");
  EXPECT_EQ(tool->workingDir, "C:\\BIN");
  EXPECT_EQ(tool->showCommand, 7u);
}

TEST(ProgramGroupsTest, GroupAndItemNamesBecomeSafeFileNames) {
  Groups g;
  // Characters not allowed in file names become '_' in both the folder name and the shortcut's
  // file name, while the name stored inside the shortcut keeps the original text.
  ASSERT_TRUE(g.Run(R"([CreateGroup("A/B:C*?")][AddItem("C:\A.EXE","x<y>|z")])").ok);
  EXPECT_TRUE(g.built.machine.Files().FileExists(g.Folder() + "\\A_B_C__\\x_y__z.lnk"));
  EXPECT_EQ(g.Link(g.Folder() + "\\A_B_C__\\x_y__z.lnk")->name, "x<y>|z");
}

TEST(ProgramGroupsTest, FailuresLeaveTheMachineAlone) {
  Groups g;
  ASSERT_TRUE(g.Run(R"([CreateGroup("G","G.GRP")])").ok);
  // Each row is a failing command paired with its expected detail text. ".." maps to an empty file
  // name, and 300 characters is too long for a group or an item name.
  const std::pair<std::string, std::string> cases[] = {
      {"[Frobnicate(1)]", "unknown command"},
      {"[CreateGroup()]", "too few arguments"},
      {"[CreateGroup(a,b,c,d)]", "too many arguments"},
      {"[CreateGroup(\"..\")]", "no group name"},
      {"[CreateGroup(\"" + std::string(300, 'n') + "\")]", "group name too long"},
      {"[ShowGroup(G,9)]", "bad show command"},
      {"[ShowGroup(G,max)]", "bad show command"},
      {"[ShowGroup(Missing,1)]", "no such group"},
      {"[AddItem(\"\")]", "no command line"},
      {"[AddItem(C:\\A.EXE,A,,x)]", "bad number"},
      {"[AddItem(C:\\A.EXE,A,,,,,,70000)]", "bad hot key"},
      {"[AddItem(C:\\A.EXE,\"" + std::string(300, 'i') + "\")]", "item name too long"},
      {"[DeleteItem(Missing)]", "no such item"},
  };
  for (const auto& [text, why] : cases) {
    const ProgmanOutcome outcome = g.Run(text);
    EXPECT_FALSE(outcome.ok) << text;
    EXPECT_EQ(outcome.detail, why) << text;
  }
  // The group file name stands for the group too.
  EXPECT_TRUE(g.Run("[ShowGroup(\"G.GRP\",1)]").ok);
  // Only G is there, and it is empty.
  Result<DirSearch> found = g.built.machine.Files().FindFirst(g.Folder() + "\\*.*", kAttrDirectory);
  std::vector<std::string> names;
  if (found.ok()) {
    do names.push_back(found.value.Current().name);
    while (found.value.Next() == kErrorSuccess);
  }
  std::erase_if(names, [](const std::string& n) { return n == "." || n == ".."; });
  EXPECT_EQ(names, std::vector<std::string>{"G"});
}

}  // namespace
}  // namespace nox
