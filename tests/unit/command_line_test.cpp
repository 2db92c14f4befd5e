/*
 * Checks command-line splitting: SplitWindowsArguments against a table of quoting and backslash
 * cases, SplitProgramWord for the leading program path, and ProgramWordCandidates for an unquoted
 * path that contains blanks.
 */
#include <gtest/gtest.h>

#include "platform/emulated/shell/command_line.h"

namespace nox {
namespace {

using Args = std::vector<std::string>;

TEST(SplitWindowsArguments, FollowsTheCommandLineRules) {
  // The rules the table pins down: backslashes are literal unless they precede a quote. 2n
  // backslashes before a quote give n backslashes and the quote toggles quoting; 2n+1 give n
  // backslashes and a literal quote. Inside quotes, "" gives a literal quote. An unclosed quote
  // runs to the end of the text.
  const struct {
    const char* text;
    Args expected;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"/INSTALL /SC /TC", {"/INSTALL", "/SC", "/TC"}},
      {"  -REMOVE\t\t-X  ", {"-REMOVE", "-X"}},
      {R"("a b c" d e)", {"a b c", "d", "e"}},
      {R"("C:\Program Files\X" /Q)", {R"(C:\Program Files\X)", "/Q"}},
      {R"(a\\\b d"e f"g h)", {R"(a\\\b)", "de fg", "h"}},
      {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
      {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
      {R"("ab\"c" "\\" d)", {R"(ab"c)", R"(\)", "d"}},
      {R"(A:\ /QUIET)", {R"(A:\)", "/QUIET"}},
      {R"("" x)", {"", "x"}},
      {R"("a""b" c)", {R"(a"b)", "c"}},
      {R"("unclosed quote)", {"unclosed quote"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitWindowsArguments(c.text), c.expected) << c.text;
  }
}

TEST(ProgramWord, QuotedAndUnquoted) {
  CommandLineParts quoted = SplitProgramWord(R"(  "C:\Program Files\WP.EXE"   "C:\A B.DOT")");
  EXPECT_EQ(quoted.program, R"(C:\Program Files\WP.EXE)");
  EXPECT_EQ(quoted.rest, R"("C:\A B.DOT")");

  CommandLineParts plain = SplitProgramWord("PROGMAN.EXE  /X");
  EXPECT_EQ(plain.program, "PROGMAN.EXE");
  EXPECT_EQ(plain.rest, "/X");
}

TEST(ProgramWord, UnquotedPathIsTriedAtEachBlank) {
  // Each run of blanks ends one candidate program word, and the last candidate is the whole text.
  // Blanks trailing at the end add no candidate, as the single result for "A.EXE   " shows.
  const auto candidates = ProgramWordCandidates(R"(C:\Program Files\TUVAR.EXE  "%1")");
  ASSERT_EQ(candidates.size(), 3u);
  EXPECT_EQ(candidates[0].program, R"(C:\Program)");
  EXPECT_EQ(candidates[0].rest, R"(Files\TUVAR.EXE  "%1")");
  EXPECT_EQ(candidates[1].program, R"(C:\Program Files\TUVAR.EXE)");
  EXPECT_EQ(candidates[1].rest, R"("%1")");
  EXPECT_EQ(candidates[2].program, R"(C:\Program Files\TUVAR.EXE  "%1")");

  EXPECT_EQ(ProgramWordCandidates("A.EXE   ").size(), 1u);
}

}  // namespace
}  // namespace nox
