#pragma once

#include <string>
#include <string_view>

namespace nox {

// How a program sees HKEY_LOCAL_MACHINE\Software of a 64-bit system. A
// 32-bit program (the setup program and the suite's programs are such)
// finds its keys under Software\Wow6432Node, except Software\Classes,
// which both kinds share; a 64-bit program, and the system itself, see the
// keys where they are. A 32-bit system has one view only.
enum class RegView { Program32, Native };

// Whether a machine hive, by the text before its first key, belongs to a
// 64-bit system ("#arch=win64", as Wine writes it).
bool HiveIsWin64(std::string_view header);

// The path inside a 64-bit system's machine hive that a key path of
// HKEY_LOCAL_MACHINE (components joined by single backslashes) leads to in
// a view.
std::string MachineKeyInView(std::string key, RegView view);

}  // namespace nox
