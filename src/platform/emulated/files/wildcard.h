#pragma once

#include <string_view>

namespace nox {

bool HasWildcards(std::string_view pattern);

// Matches a file name against a pattern as a Windows directory search does,
// without regard to case: "*" and "*.*" match every name (also names
// without a dot), "*" before a dot stops at the name's last dot, "?"
// matches one character or nothing at a dot or at the end of the name,
// and a dot before a wildcard or at the end of the pattern also matches
// the end of a name that has no extension ("*." lists names without one).
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace nox
