#include "platform/dos_path.h"

#include "platform/ansi_string.h"

namespace nox {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsInvalidNameChar(unsigned char c, bool wildcardsAllowed) {
  if (c < 0x20) return true;
  switch (c) {
    case '<': case '>': case ':': case '"': case '|': return true;
    case '?': case '*': return !wildcardsAllowed;
    default: return false;
  }
}

Win32Error CheckComponent(std::string_view name, bool wildcardsAllowed) {
  if (name.size() > kShortStringMax) return kErrorFilenameTooLong;
  for (char c : name) {
    if (IsInvalidNameChar(static_cast<unsigned char>(c), wildcardsAllowed)) return kErrorInvalidName;
  }
  return kErrorSuccess;
}

std::vector<std::string_view> SplitComponents(std::string_view text, bool& trailing) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  trailing = !text.empty() && IsSeparator(text.back());
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      if (i > start) parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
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
  return drive != 0 || (SameText(server, other.server) && SameText(share, other.share));
}

Result<ParsedDosPath> ParseDosPath(std::string_view path, bool wildcardLast) {
  ParsedDosPath out;
  if (path.empty()) return Failure<ParsedDosPath>(kErrorPathNotFound);
  std::string_view rest = path;
  if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
    bool trailing = false;
    auto parts = SplitComponents(rest.substr(2), trailing);
    if (parts.size() < 2) return Failure<ParsedDosPath>(kErrorBadNetPath);
    for (std::size_t i = 0; i < 2; ++i) {
      if (Win32Error e = CheckComponent(parts[i], false)) return Failure<ParsedDosPath>(e);
    }
    out.anchor = DosAnchor::Unc;
    out.server = std::string(parts[0]);
    out.share = std::string(parts[1]);
    parts.erase(parts.begin(), parts.begin() + 2);
    out.trailingSeparator = trailing && !parts.empty();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (Win32Error e = CheckComponent(parts[i], wildcardLast && i + 1 == parts.size())) {
        return Failure<ParsedDosPath>(e);
      }
      out.parts.emplace_back(parts[i]);
    }
    return Success(std::move(out));
  }
  if (rest.size() >= 2 && rest[1] == ':') {
    if (!IsLetter(rest[0])) return Failure<ParsedDosPath>(kErrorInvalidName);
    out.drive = UpperAscii(rest.substr(0, 1))[0];
    rest.remove_prefix(2);
    out.anchor = !rest.empty() && IsSeparator(rest[0]) ? DosAnchor::DriveRoot : DosAnchor::DriveCurrent;
  } else {
    out.anchor = IsSeparator(rest[0]) ? DosAnchor::CurrentRoot : DosAnchor::Current;
  }
  bool trailing = false;
  auto parts = SplitComponents(rest, trailing);
  out.trailingSeparator = trailing && !parts.empty();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (Win32Error e = CheckComponent(parts[i], wildcardLast && i + 1 == parts.size())) {
      return Failure<ParsedDosPath>(e);
    }
    out.parts.emplace_back(parts[i]);
  }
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
      if (!loc.parts.empty()) loc.parts.pop_back();
      continue;
    }
    std::string name = TrimName(part);
    if (!name.empty()) loc.parts.push_back(std::move(name));
  }
  return loc;
}

std::string FormatDosPath(const DosLocation& location) {
  std::string out;
  if (location.IsUnc()) {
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
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace nox
