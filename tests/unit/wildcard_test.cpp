/*
 * Checks MatchesWildcard against a table of Windows search cases, and HasWildcards on a name with
 * and without a question mark.
 */
#include "platform/emulated/files/wildcard.h"

#include <gtest/gtest.h>

namespace nox {
namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(Wildcard, MatchesAsWindowsSearches) {
  // Matching ignores case, and "*.*" also takes a name with no dot. A trailing "?" may match
  // nothing ("FILE?.TXT" takes "FILE.TXT"), and "*." takes only names without an extension. The
  // last case sets many stars against a long name that cannot match.
  const MatchCase cases[] = {
      {"*.*", "README", true},
      {"*.*", "TUVAR.EXE", true},
      {"*.*", ".", true},
      {"*", "A.B.C", true},
      {"*.EXE", "tuvar.exe", true},
      {"*.EXE", "TUVAR.EX_", false},
      {"*.EXE", "A.EXE.BAK", false},
      {"*.EX?", "TUVAR.EX_", true},
      {"*.EX?", "TUVAR.EX", true},
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"FILE?.TXT", "FILE1.TXT", true},
      {"FILE?.TXT", "FILE.TXT", true},
      {"FILE?.TXT", "FILE12.TXT", false},
      {"??", "A", true},
      {"??", "ABC", false},
      {"VACCINE.ATV", "vaccine.atv", true},
      {"VACCINE.ATV", "VACCINE.ATVX", false},
      {"caf\xe9.*", "CAF\xc9.TXT", true},
      {"*A*B*C*D*E*F*", "xAxBxCxDxExF", true},
      {"*A*B*C*D*E*F*G", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
  EXPECT_TRUE(HasWildcards("A?.TXT"));
  EXPECT_FALSE(HasWildcards("A.TXT"));
}

}  // namespace
}  // namespace nox
