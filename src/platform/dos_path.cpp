/*
 * Turns DOS path text into an anchor and checked names, resolves those names against current
 * directories into a DosLocation, and prints a location back as text. ParseDosPath picks the
 * anchor from the first characters (two separators for a share, a letter and colon for a drive)
 * and hands the rest to SplitComponents, which checks each name with CheckComponent. Absolute then
 * starts from the anchor's location, folds "." and "..", and trims each name with TrimName;
 * FormatDosPath joins the result with backslashes.
 */
#include "platform/dos_path.h"

#include <algorithm>

#include "platform/ansi_string.h"

namespace nox {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsInvalidNameChar(unsigned char c, bool wildcardsAllowed) {
  // Control characters below a blank are refused whether wildcards are allowed or not.
  if (c < 0x20) return true;
  switch (c) {
    case '<': case '>': case ':': case '"': case '|': return true;
    case '?': case '*': return !wildcardsAllowed;
    default: return false;
  }
}

Win32Error CheckComponent(std::string_view name, bool wildcardsAllowed) {
  // A name longer than kShortStringMax fails before any of its characters are looked at.
  if (name.size() > kShortStringMax) return kErrorFilenameTooLong;
  for (char c : name) {
    if (IsInvalidNameChar(static_cast<unsigned char>(c), wildcardsAllowed)) return kErrorInvalidName;
  }
  return kErrorSuccess;
}

// Splits text at separators into checked names appended to parts; only
// the last name may hold wildcards, and only when wildcardLast is set.
Win32Error SplitComponents(std::string_view text, bool wildcardLast, std::vector<std::string>& parts,
                           bool& trailing) {
  // Taken before splitting, since the loop drops empty names: "A\" yields parts {"A"} and trailing
  // true.
  trailing = !text.empty() && IsSeparator(text.back());
  std::size_t start = 0;
  // The loop runs one past the end so that i == size closes the last name; a run of separators
  // gives empty spans, which i > start skips.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsSeparator(text[i])) continue;
    if (i > start) {
      const std::string_view name = text.substr(start, i - start);
      // A name is last when only separators follow it, so "A\*\" still lets the * through as the
      // last name.
      const bool last = text.find_first_not_of("\\/", i) == std::string_view::npos;
      if (Win32Error e = CheckComponent(name, wildcardLast && last)) return e;
      parts.emplace_back(name);
    }
    start = i + 1;
  }
  return kErrorSuccess;
}

// The next name of a path, separators before it skipped; text is left
// after it. Empty when there is none.
std::string_view NextName(std::string_view& text) {
  // min turns npos (nothing but separators left) into size, so the name comes back empty and text
  // is emptied.
  const std::size_t start = std::min(text.find_first_not_of("\\/"), text.size());
  std::size_t end = start;
  while (end < text.size() && !IsSeparator(text[end])) ++end;
  const std::string_view name = text.substr(start, end - start);
  text.remove_prefix(end);
  return name;
}

// Windows drops trailing dots and blanks from a name ("FILE." is "FILE").
std::string TrimName(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
  return std::string(name.substr(0, end));
}

}  // namespace

bool DosLocation::SameRoot(const DosLocation& other) const {
  if (drive != other.drive) return false;
  // Drives compare by letter alone; two shares (drive 0) need both server and share names to
  // match.
  return drive != 0 || (SameText(server, other.server) && SameText(share, other.share));
}

Result<ParsedDosPath> ParseDosPath(std::string_view path, bool wildcardLast) {
  ParsedDosPath out;
  if (path.empty()) return Failure<ParsedDosPath>(kErrorPathNotFound);
  std::string_view rest = path;
  bool trailing = false;
  // Two leading separators mean a share: "\\SRV\SHR\A" gives server SRV, share SHR, and rest "\A"
  // is split below.
  if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
    rest.remove_prefix(2);
    const std::string_view server = NextName(rest);
    const std::string_view share = NextName(rest);
    // Only the share needs testing: an empty server means nothing but separators followed the
    // prefix, so the share is empty too.
    if (share.empty()) return Failure<ParsedDosPath>(kErrorBadNetPath);
    for (std::string_view name : {server, share}) {
      if (Win32Error e = CheckComponent(name, false)) return Failure<ParsedDosPath>(e);
    }
    out.anchor = DosAnchor::Unc;
    out.server = std::string(server);
    out.share = std::string(share);
  } else if (rest.size() >= 2 && rest[1] == ':') {
    if (!IsLetter(rest[0])) return Failure<ParsedDosPath>(kErrorInvalidName);
    // Clearing bit 0x20 turns a lower-case ASCII letter into upper case ('c' to 'C') and leaves
    // upper case as it is.
    out.drive = static_cast<char>(rest[0] & ~0x20);
    rest.remove_prefix(2);
    // "C:\DIR" is rooted; "C:DIR" and a bare "C:" go from that drive's current directory.
    out.anchor = !rest.empty() && IsSeparator(rest[0]) ? DosAnchor::DriveRoot : DosAnchor::DriveCurrent;
  } else {
    // rest is non-empty here: the empty path returned early, and the other branches only take
    // prefixes.
    out.anchor = IsSeparator(rest[0]) ? DosAnchor::CurrentRoot : DosAnchor::Current;
  }
  if (Win32Error e = SplitComponents(rest, wildcardLast, out.parts, trailing)) return Failure<ParsedDosPath>(e);
  // A path that is only a root, like "C:\", has no names and so reports no trailing separator.
  out.trailingSeparator = trailing && !out.parts.empty();
  return Success(std::move(out));
}

DosLocation Absolute(const ParsedDosPath& path, const CurrentDirs& dirs) {
  DosLocation loc;
  switch (path.anchor) {
    case DosAnchor::DriveRoot:
      loc.drive = path.drive;
      break;
    case DosAnchor::DriveCurrent:
      loc = dirs.CurrentOf(path.drive);
      break;
    case DosAnchor::CurrentRoot:
      loc = dirs.Current();
      // Keeps the current drive or share but drops its directories.
      loc.parts.clear();
      break;
    case DosAnchor::Current:
      loc = dirs.Current();
      break;
    case DosAnchor::Unc:
      loc.server = path.server;
      loc.share = path.share;
      break;
  }
  for (const std::string& part : path.parts) {
    if (part == ".") continue;
    if (part == "..") {
      // At the root ".." does nothing, so "C:\..\A" becomes C:\A.
      if (!loc.parts.empty()) loc.parts.pop_back();
      continue;
    }
    // A name of only dots or blanks, such as "..." or " ", trims to empty and is dropped.
    std::string name = TrimName(part);
    if (!name.empty()) loc.parts.push_back(std::move(name));
  }
  return loc;
}

std::string FormatDosPath(const DosLocation& location) {
  std::string out;
  if (location.IsUnc()) {
    // The root always ends in a backslash, so the names are joined without a leading one: no names
    // gives "\\SRV\SHR\", one gives "\\SRV\SHR\DIR".
    out = "\\\\" + location.server + "\\" + location.share + "\\";
  } else {
    out = std::string(1, location.drive) + ":\\";
  }
  for (std::size_t i = 0; i < location.parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += location.parts[i];
  }
  return out;
}

std::string_view FileNameOf(std::string_view path) {
  // Only a backslash or a colon cuts: "C:FILE" gives "FILE", and "A\B\" gives an empty name.
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace nox
