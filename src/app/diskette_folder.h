#pragma once
// A folder that stands in for a diskette drive on a test computer (a Wine
// drive mapped to a host folder): the script's `insert` lays a directory's
// files on it in place of the former diskette's, `eject` empties it.
#include <filesystem>
#include <optional>
#include <string>

namespace nox {

// Empties root and, for a source directory, copies its files into it.
// Returns an error text, or an empty one on success.
std::string ChangeDisketteFolder(const std::filesystem::path& root, const std::optional<std::filesystem::path>& source);

}  // namespace nox
