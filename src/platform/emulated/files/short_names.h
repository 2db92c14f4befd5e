#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nox {

// True when a name already is a DOS 8.3 name: one to eight characters,
// optionally a dot and one to three more, all of them characters that DOS
// names may hold. Case does not matter.
bool IsShortName(std::string_view name);

// The 8.3 aliases of the names in one directory, index for index. A name
// that already is an 8.3 name gets an empty alias (its short form is itself
// in upper case). Other names get the first six usable characters of their
// base, "~N" and the first three of their extension, N counting 1, 2, ...
// among the names that share base and extension, in the order of the long
// names: the same directory contents always give the same aliases.
std::vector<std::string> ShortNames(const std::vector<std::string>& names);

// The short form of one name, given the alias ShortNames gave it.
std::string ShortFormOf(std::string_view name, std::string_view alias);

}  // namespace nox
