#include "app/diskette_folder.h"

#include <string>
#include <system_error>
#include <vector>

namespace nox {
namespace fs = std::filesystem;

namespace {

// A file the running program holds (its own image, a library it loaded
// from the diskette) cannot be deleted; as with a real diskette the program
// goes on from memory, so the file only leaves the drive, for a free name
// in the temporary directory.
std::error_code MoveAside(const fs::path& file) {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return ec;
  for (int n = 1;; ++n) {
    const fs::path aside = temp / ("diskette-" + std::to_string(n) + "-" + file.filename().string());
    const bool taken = fs::exists(aside, ec);
    if (ec) return ec;
    if (taken) continue;
    fs::rename(file, aside, ec);
    return ec;
  }
}

// The former diskette's files go, read-only and hidden ones too.
std::string Empty(const fs::path& root) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  if (ec) return "cannot read " + root.string() + ": " + ec.message();
  for (const fs::path& entry : entries) {
    fs::permissions(entry, fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(entry, ec);
    if (ec && fs::is_regular_file(entry)) ec = MoveAside(entry);
    if (ec) return "cannot remove " + entry.string() + ": " + ec.message();
  }
  return {};
}

}  // namespace

std::string ChangeDisketteFolder(const fs::path& root, const std::optional<fs::path>& source) {
  std::error_code ec;
  // A missing directory is refused before the former diskette goes.
  if (source && !fs::is_directory(*source, ec)) return source->string() + " is no directory";
  if (std::string error = Empty(root); !error.empty()) return error;
  if (!source) return {};
  fs::copy(*source, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return "cannot copy " + source->string() + " to " + root.string() + ": " + ec.message();
  return {};
}

}  // namespace nox
