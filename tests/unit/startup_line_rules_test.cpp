#include <gtest/gtest.h>

#include "engine/insert_startup_line.h"
#include "integration/remove_startup_line.h"
#include "platform/text_file.h"

namespace nox {
namespace {

struct KeepCase {
  const char* line;
  bool kept;
};

TEST(StartupLineRules, WordScanAgainstZazuzud) {
  const KeepCase cases[] = {
      {"C:\\PROGRA~1\\SUITE\\ZAZUZUD.EXE /sC /tC", false},
      {"C:\\ZAZUZUD\\OTHER.EXE", true},           // a directory of that name
      {"rem C:\\SUITE\\ZAZUZUD.EXE", true},       // protected first word, lower case
      {"CALL ZAZUZUD2.BAT", true},                // another word
      {"LOADHIGH C:\\SUITE\\ZAZUZUD.EXE", false},
      {"c:\\old\\zazuzud.exe", false},            // case does not matter
      {"@ECHO ZAZUZUD", true},                    // the at sign only separates
      {"SET ZAZUZUD=1", true},
      {"PATH C:\\ZAZUZUD", true},
      {"ECHO.ZAZUZUD", true},
      {"LH ZAZUZUD", false},                      // the word ends the line
      {"C:\\ZAZUZUD", false},                     // last word: no backslash after it
      {"-ZAZUZUD-", false},
      {"X REM ZAZUZUD", false},                   // REM protects only as first word
      {"\\ZAZUZUD\\ REM ZAZUZUD", false},          // the ignored word still counts first
      {"   ", true},
      {"ZAZUZUD_OLD.EXE", false},                 // underscore separates
      {"ZAZUZU", true},
  };
  for (const KeepCase& c : cases) {
    EXPECT_EQ(KeepStartupLine(c.line, "ZAZUZUD"), c.kept) << c.line;
  }
}

TEST(StartupLineRules, WordCharacters) {
  for (char c : std::string("AZaz09")) EXPECT_TRUE(IsWordChar(c)) << c;
  for (char c : std::string("-_~.:=@\\ \xe9")) EXPECT_FALSE(IsWordChar(c)) << c;
}

TEST(StartupLineRules, CommandWordForRemoval) {
  EXPECT_EQ(CommandWord("C:\\OLD\\ZAZUZUD.EXE /SC /TC"), "ZAZUZUD.EXE");
  EXPECT_EQ(CommandWord("c:\\old\\zazuzud.exe"), "ZAZUZUD.EXE");
  EXPECT_EQ(CommandWord("REM ZAZUZUD.EXE"), "REM");
  EXPECT_EQ(CommandWord("SET PATH=C:\\DOS;C:\\OLD"), "OLD");
  EXPECT_EQ(CommandWord("C:\\OLD\\ZAZUZUD.EXE.BAK"), "ZAZUZUD.EXE.BAK");
  EXPECT_EQ(CommandWord("LH C:\\OLD\\VADAZED.COM"), "VADAZED.COM");
}

TEST(StartupLineRules, TextLinesAsThePascalReaderSeesThem) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitTextLines("A\r\nB\r\n"), (Lines{"A", "B"}));
  EXPECT_EQ(SplitTextLines("A\r\n\r\nB"), (Lines{"A", "", "B"}));  // no line end at the end
  EXPECT_EQ(SplitTextLines("A\nB\rC"), (Lines{"A", "B", "C"}));
  EXPECT_EQ(SplitTextLines("A\r\nB\x1a\r\nC\r\n"), (Lines{"A", "B"}));
  EXPECT_EQ(SplitTextLines("\x1a" "A"), Lines{});
  EXPECT_EQ(SplitTextLines(""), Lines{});
  Lines cut = SplitTextLines(std::string(300, 'x') + "\r\nnext");
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0], std::string(255, 'x'));
  EXPECT_EQ(cut[1], "next");
}

}  // namespace
}  // namespace nox
