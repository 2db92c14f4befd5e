/*
 * Checks the ANSI string helpers: cutting to 255 bytes, ASCII and code-page case rules, and
 * conversion between the code page and UTF-8.
 */
#include "platform/ansi_string.h"

#include <gtest/gtest.h>

namespace nox {
namespace {

TEST(AnsiString, ShortCutsAt255) {
  EXPECT_EQ(Short(std::string(300, 'x')).size(), 255u);
  EXPECT_EQ(Short("abc"), "abc");
}

TEST(AnsiString, CaseRules) {
  EXPECT_EQ(UpperAscii("zazuzud.exe \xe9"), "ZAZUZUD.EXE \xe9");
  // Unlike UpperAscii, SameText also folds bytes above 0x7F, so accented letters match across
  // case.
  EXPECT_TRUE(SameText("caf\xe9.txt", "CAF\xc9.TXT"));
  EXPECT_FALSE(SameText("a", "ab"));
}

TEST(AnsiString, Utf8RoundTripOfEveryDefinedByte) {
  std::string all;
  // Byte 0 is left out; every other byte value must survive the round trip to UTF-8 and back.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(AnsiFromUtf8(Utf8FromAnsi(all)), all);
  EXPECT_EQ(Utf8FromAnsi("\x80"), "\xe2\x82\xac");
  EXPECT_EQ(AnsiFromUtf8("\xe4\xb8\xad"), "?");  // not in the code page
  EXPECT_EQ(AnsiFromUtf8("\xff"), "?");          // not UTF-8 at all
}

}  // namespace
}  // namespace nox
