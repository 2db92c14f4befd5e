/*
 * Resolves a program or document name to a file on the DOS file system. A name with a drive or
 * directory part is tried only where it points. A bare name is tried in the current directory,
 * then the Windows directory, then its SYSTEM and SYSTEM32 subdirectories. Within each directory,
 * NameVariants gives the order of spellings tried, and the first file found wins.
 */
#include "platform/emulated/shell/program_search.h"

#include <array>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/file_system.h"
#include "platform/system_info.h"

namespace nox {
namespace {

// Upper case, because ExtensionOf upper-cases what it returns and IsProgramFile compares against
// these exact texts.
constexpr std::array<const char*, 4> kProgramExtensions = {"COM", "EXE", "BAT", "PIF"};

std::string_view LastComponent(std::string_view name) {
  // Backslash, slash and colon all end a directory or drive part, so "C:PROG" gives "PROG".
  const std::size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// The names a given name is tried as, in order.
std::vector<std::string> NameVariants(std::string_view name) {
  std::vector<std::string> variants{std::string(name)};
  // Only the last component decides, so "OLD.DIR\PROG" still gets extensions and yields
  // "OLD.DIR\PROG", "OLD.DIR\PROG.COM", "OLD.DIR\PROG.EXE", "OLD.DIR\PROG.BAT" and
  // "OLD.DIR\PROG.PIF".
  if (LastComponent(name).find('.') == std::string_view::npos) {
    for (const char* extension : kProgramExtensions) variants.push_back(std::string(name) + "." + extension);
  }
  return variants;
}

std::string InDirectory(const std::string& dir, std::string_view name) {
  // Avoids a doubled separator when dir already ends in one, as a drive root like "C:\" does.
  if (!dir.empty() && dir.back() == '\\') return Short(dir + std::string(name));
  return Short(dir + "\\" + std::string(name));
}

// The full path of the first variant that is a file; false when none is.
bool FindFileVariant(FileSystem& files, const std::string& dir, std::string_view name, std::string& found) {
  for (const std::string& variant : NameVariants(name)) {
    const std::string path = dir.empty() ? variant : InDirectory(dir, variant);
    // A directory carrying a program's name is skipped, not matched.
    if (files.FileExists(path) && !files.DirectoryExists(path)) {
      Result<std::string> full = files.FullPath(path);
      // The path as tried is kept when FullPath fails, so a found file is never lost.
      found = full.ok() ? full.value : path;
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsBareName(std::string_view name) { return name.find_first_of("\\/:") == std::string_view::npos; }

// "A.B\README" gives "", because the dot lies outside the last component.
std::string ExtensionOf(std::string_view name) {
  const std::string_view last = LastComponent(name);
  const std::size_t dot = last.rfind('.');
  return dot == std::string_view::npos ? std::string() : UpperAscii(last.substr(dot + 1));
}

bool IsProgramFile(std::string_view name) {
  const std::string extension = ExtensionOf(name);
  for (const char* known : kProgramExtensions) {
    if (extension == known) return true;
  }
  return false;
}

Result<std::string> LocateFile(FileSystem& files, SystemInfo& system, std::string_view name) {
  if (name.empty()) return Failure<std::string>(kErrorFileNotFound);
  std::string found;
  if (!IsBareName(name)) {
    if (FindFileVariant(files, "", name, found)) return Success(found);
    // The attributes call only picks the error: a readable entry that is not a file gives
    // file-not-found, and otherwise the lookup's own error is passed on.
    if (files.DirectoryExists(name)) return Failure<std::string>(kErrorAccessDenied);
    Result<std::uint32_t> attributes = files.GetAttributes(name);
    return Failure<std::string>(attributes.ok() ? kErrorFileNotFound : attributes.error);
  }
  const std::string windows = system.WindowsDirectory();
  // The current directory comes first, so a local copy shadows a system one.
  const std::vector<std::string> searched = {files.CurrentDir(), windows, InDirectory(windows, "SYSTEM"),
                                             InDirectory(windows, "SYSTEM32")};
  for (const std::string& dir : searched) {
    if (FindFileVariant(files, dir, name, found)) return Success(found);
  }
  return Failure<std::string>(kErrorFileNotFound);
}

}  // namespace nox
