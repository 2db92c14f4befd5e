#include "platform/emulated/dde/progman_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nox {
namespace {

struct Valid {
  const char* text;
  std::vector<std::vector<std::string>> commands;  // name, then the arguments
};

std::vector<std::vector<std::string>> Flatten(const ProgmanParse& parse) {
  std::vector<std::vector<std::string>> out;
  for (const ProgmanCommand& c : parse.commands) {
    std::vector<std::string> row{c.name};
    row.insert(row.end(), c.args.begin(), c.args.end());
    out.push_back(row);
  }
  return out;
}

TEST(ProgmanCommandsTest, ReadsValidCommandStrings) {
  const Valid cases[] = {
      {R"([CreateGroup("NOXWALL for Windows 95","TUVAR.GRP")])",
       {{"CreateGroup", "NOXWALL for Windows 95", "TUVAR.GRP"}}},
      {R"([ShowGroup("TUVAR.GRP",1)])", {{"ShowGroup", "TUVAR.GRP", "1"}}},
      // Empty trailing arguments as bare commas.
      {R"([AddItem("C:\Program Files\NOXWALL\NTCHECK.EXE","NT-Check",,)])",
       {{"AddItem", "C:\\Program Files\\NOXWALL\\NTCHECK.EXE", "NT-Check", "", ""}}},
      {"[AddItem(,)]", {{"AddItem", "", ""}}},
      // Bare words lose the blanks around them; quoted strings keep theirs.
      {"[ShowGroup( Main , 7 )]", {{"ShowGroup", "Main", "7"}}},
      {R"([CreateGroup(" spaced ")])", {{"CreateGroup", " spaced "}}},
      // Brackets, commas and parentheses inside quotes belong to the string.
      {R"([CreateGroup("a,b)[c]")])", {{"CreateGroup", "a,b)[c]"}}},
      {"[ExitProgman()]", {{"ExitProgman"}}},
      {"[Reload]", {{"Reload"}}},
      // Several commands, with blanks and line breaks between them.
      {"  [DeleteGroup(\"Old\")]\r\n [CreateGroup(New)][AddItem(x.exe)]  ",
       {{"DeleteGroup", "Old"}, {"CreateGroup", "New"}, {"AddItem", "x.exe"}}},
  };
  for (const Valid& c : cases) {
    const ProgmanParse parse = ParseProgmanCommands(c.text);
    EXPECT_TRUE(parse.ok()) << c.text << ": " << parse.error;
    EXPECT_EQ(Flatten(parse), c.commands) << c.text;
  }
}

TEST(ProgmanCommandsTest, KeepsEachBlockAsReceived) {
  const ProgmanParse parse = ParseProgmanCommands(R"( [A("x")] [B( 1 ,2)])");
  ASSERT_EQ(parse.commands.size(), 2u);
  EXPECT_EQ(parse.commands[0].text, R"([A("x")])");
  EXPECT_EQ(parse.commands[1].text, "[B( 1 ,2)]");
}

TEST(ProgmanCommandsTest, RefusesMalformedStringsWhole) {
  const char* cases[] = {
      "",
      "   ",
      "CreateGroup(x)",           // no brackets
      "[CreateGroup(x)",          // no closing bracket
      "[CreateGroup(x]",          // no closing parenthesis
      "[CreateGroup(\"x)]",       // unterminated string
      "[CreateGroup(\"x\" y)]",   // text after a closing quote
      "[(x)]",                    // no name
      "[1Group(x)]",              // a name starts with a letter
      "[Create Group(x)]",        // blank inside the name
      "[CreateGroup(a\"b)]",      // quote inside a bare word
      "[CreateGroup(a(b))]",      // parenthesis inside a bare word
      "[DeleteGroup(Old)] junk",  // text after the last command
      "[DeleteGroup(Old)][",      // a second command cut short
  };
  for (const char* text : cases) {
    const ProgmanParse parse = ParseProgmanCommands(text);
    EXPECT_FALSE(parse.ok()) << text;
    // Nothing of a malformed string is carried out, not even its good start.
    EXPECT_TRUE(parse.commands.empty()) << text;
  }
}

TEST(ProgmanCommandsTest, NamesTheFailingPlace) {
  const ProgmanParse parse = ParseProgmanCommands("[A(x)][B(y]");
  EXPECT_EQ(parse.error, "unexpected character");
  EXPECT_EQ(parse.errorAt, 10u);
}

TEST(ProgmanCommandsTest, ReadsLongArguments) {
  const std::string path(40000, 'p');
  const ProgmanParse parse = ParseProgmanCommands("[AddItem(\"" + path + "\"," + path + ")]");
  ASSERT_TRUE(parse.ok());
  ASSERT_EQ(parse.commands.size(), 1u);
  EXPECT_EQ(parse.commands[0].args, (std::vector<std::string>{path, path}));
}

TEST(ProgmanCommandsTest, FileNamesOfGroupsAndItems) {
  const std::pair<std::string, std::string> cases[] = {
      {"NOXWALL for Windows 95", "NOXWALL for Windows 95"},
      {"a*b/c:d<e>f?g\\h|i\"j", "a_b_c_d_e_f_g_h_i_j"},
      {std::string("tab\there\x01\x1f", 10), "tab_here__"},
      {"Administrator's Toolkit", "Administrator's Toolkit"},
      {"\xC9t\xE9", "\xC9t\xE9"},  // letters of the code page stay
      {"Trailing. . ", "Trailing"},
      {"..", ""},
      {".", ""},
      {"", ""},
      {"..\\..\\escape", ".._.._escape"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(ProgmanFileName(name), file) << name;
}

}  // namespace
}  // namespace nox
