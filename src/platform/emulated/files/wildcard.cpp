#include "platform/emulated/files/wildcard.h"

#include <string>
#include <vector>

#include "platform/ansi_string.h"

namespace nox {
namespace {

// The pattern after the rewriting that Windows applies before matching.
enum class Token : char {
  Star,     // any characters
  DosStar,  // any characters, but not the name's last dot
  DosQm,    // one character, or nothing at a dot or the end
  DosDot,   // a dot, or the end of the name
  Literal,
};

struct PatternChar {
  Token token;
  char c;
};

std::vector<PatternChar> Rewrite(std::string_view pattern) {
  std::vector<PatternChar> out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (c == '?') {
      out.push_back({Token::DosQm, 0});
    } else if (c == '*') {
      out.push_back({next == '.' ? Token::DosStar : Token::Star, 0});
    } else if (c == '.' && (next == '?' || next == '*' || next == '\0')) {
      out.push_back({Token::DosDot, 0});
    } else {
      out.push_back({Token::Literal, c});
    }
  }
  return out;
}

}  // namespace

bool HasWildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  const std::vector<PatternChar> p = Rewrite(FoldCase(pattern));
  const std::string n = FoldCase(name);
  const std::size_t lastDot = n.rfind('.');
  const std::size_t np = p.size(), nn = n.size();
  // can(i, j): the pattern from i matches the name from j. Filled backwards.
  std::vector<char> table((np + 1) * (nn + 1), 0);
  auto can = [&](std::size_t i, std::size_t j) -> char& { return table[i * (nn + 1) + j]; };
  can(np, nn) = 1;
  for (std::size_t i = np; i-- > 0;) {
    for (std::size_t j = nn + 1; j-- > 0;) {
      bool ok = false;
      const bool atEnd = j == nn;
      switch (p[i].token) {
        case Token::Star:
          ok = can(i + 1, j) || (!atEnd && can(i, j + 1));
          break;
        case Token::DosStar:
          ok = can(i + 1, j) || (!atEnd && j != lastDot && can(i, j + 1));
          break;
        case Token::DosQm:
          if (atEnd || n[j] == '.') {
            std::size_t k = i;
            while (k < np && p[k].token == Token::DosQm) ++k;
            ok = can(k, j);
          } else {
            ok = can(i + 1, j + 1);
          }
          break;
        case Token::DosDot:
          ok = atEnd ? can(i + 1, j) : (n[j] == '.' && can(i + 1, j + 1));
          break;
        case Token::Literal:
          ok = !atEnd && p[i].c == n[j] && can(i + 1, j + 1);
          break;
      }
      can(i, j) = ok;
    }
  }
  return can(0, 0) != 0;
}

}  // namespace nox
