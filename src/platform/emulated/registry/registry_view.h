#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"

namespace nox {

// Whether a machine hive, by the text before its first key, belongs to a
// 64-bit system ("#arch=win64", as Wine writes it).
bool HiveIsWin64(std::string_view header);

// The path inside a 64-bit system's machine hive that a key path of
// HKEY_LOCAL_MACHINE (components joined by single backslashes) leads to in
// a view.
std::string MachineKeyInView(std::string key, RegView view);

}  // namespace nox
