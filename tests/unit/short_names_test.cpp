/*
 * Tests the 8.3 short-name rules. IsShortName decides whether a name needs no alias. ShortNames
 * returns one alias per input, in input order, and leaves it empty for names that are already
 * short. ShortFormOf then yields the upper-case form of such a name.
 */
#include "platform/emulated/files/short_names.h"

#include <gtest/gtest.h>

namespace nox {
namespace {

TEST(ShortNames, WhatIsAlreadyAnEightThreeName) {
  for (const char* name : {"TUVAR.EXE", "Readme.txt", "A", "PROGRA~1", "12345678.123", "A-B_C{}.$$$"}) {
    EXPECT_TRUE(IsShortName(name)) << name;
  }
  for (const char* name : {"Program Files", "123456789", "A.1234", "A.B.C", ".PROFILE", "A+B", "A.", "A[1]"}) {
    EXPECT_FALSE(IsShortName(name)) << name;
  }
}

TEST(ShortNames, SiblingsSharingAPrefixAreNumberedInNameOrder) {
  // Listed out of order on purpose: numbering follows the sorted long names.
  std::vector<std::string> names = {"Program Files (x86)", "NOXWL", "Program Files", "Programme.txt",
                                    "Progra~1.txt", "readme.txt", "Long Name.html"};
  // Aliases are numbered by sorted long name, not by list order, so Program Files gets ~1 and the
  // (x86) name gets ~2. Progra~1.txt is already short and claims PROGRA~1.TXT.
  std::vector<std::string> aliases = ShortNames(names);
  EXPECT_EQ(aliases[0], "PROGRA~2");
  EXPECT_EQ(aliases[1], "");
  EXPECT_EQ(aliases[2], "PROGRA~1");
  EXPECT_EQ(aliases[3], "PROGRA~2.TXT");  // PROGRA~1.TXT is taken by a real name
  EXPECT_EQ(aliases[4], "");
  EXPECT_EQ(aliases[5], "");
  EXPECT_EQ(aliases[6], "LONGNA~1.HTM");
  EXPECT_EQ(ShortFormOf(names[5], aliases[5]), "README.TXT");
  EXPECT_EQ(ShortNames({names[2], names[0]}), (std::vector<std::string>{"PROGRA~1", "PROGRA~2"}));
}

TEST(ShortNames, TenthSiblingShortensThePrefix) {
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back("Document " + std::to_string(i) + ".text");
  std::vector<std::string> aliases = ShortNames(names);
  EXPECT_EQ(aliases[0], "DOCUME~1.TEX");
  // A two-digit number makes the tilde suffix three characters long, so the stem shrinks to five
  // to stay within eight.
  EXPECT_EQ(aliases[9], "DOCUM~10.TEX");
  // A leading dot is dropped, a plus becomes an underscore and a space disappears before the stem
  // is cut.
  EXPECT_EQ(ShortNames({".profile", "a+b c.d"}), (std::vector<std::string>{"PROFIL~1", "A_BC~1.D"}));
}

}  // namespace
}  // namespace nox
