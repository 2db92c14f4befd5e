/*
 * Decides from its header whether a text machine hive belongs to a 64-bit system, and maps
 * HKEY_LOCAL_MACHINE key paths into that hive's Wow6432Node branch for any view but the native
 * one.
 */
#include "platform/emulated/registry/registry_view.h"

#include "platform/ansi_string.h"

namespace nox {
namespace {

constexpr std::string_view kSoftware = "Software";
constexpr std::string_view kWow64Node = "Wow6432Node";
constexpr std::string_view kClasses = "Classes";

std::string_view FirstComponent(std::string_view path) { return path.substr(0, path.find('\\')); }

}  // namespace

bool HiveIsWin64(std::string_view header) {
  std::size_t start = 0;
  while (start < header.size()) {
    std::size_t end = header.find('\n', start);
    if (end == std::string_view::npos) end = header.size();
    std::string_view line = header.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Each line is compared whole after dropping a trailing '\r', so extra text or blanks on the
    // line prevent a match.
    if (line == "#arch=win64") return true;
    start = end + 1;
  }
  return false;
}

std::string MachineKeyInView(std::string key, RegView view) {
  // Example: Software\Foo\Bar becomes Software\Wow6432Node\Foo\Bar, and Software alone gets the
  // node appended; paths outside Software, and Native views, stay unchanged.
  if (view == RegView::Native || !SameText(FirstComponent(key), kSoftware)) return key;
  if (key.size() == kSoftware.size()) return key + "\\" + std::string(kWow64Node);
  const std::string_view below = FirstComponent(std::string_view(key).substr(kSoftware.size() + 1));
  // A program that names the node itself gets it, as on Windows.
  if (SameText(below, kClasses) || SameText(below, kWow64Node)) return key;
  key.insert(kSoftware.size() + 1, std::string(kWow64Node) + "\\");
  return key;
}

}  // namespace nox
