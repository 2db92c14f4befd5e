#pragma once

#include <string>
#include <string_view>

namespace nox {

// Dir and Name joined with exactly one backslash; an empty Dir gives "\Name".
std::string AddPathName(std::string_view dir, std::string_view name);

}  // namespace nox
