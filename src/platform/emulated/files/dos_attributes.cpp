/*
 * Converts DOS attribute bits to and from the "0x%x" text kept in a host extended attribute, and
 * reads or writes a file's attributes by combining that text with the host's mode bits.
 * ReadDosAttributes starts from a default, takes the stored bits when the text parses, then adds
 * the directory bit from the file type and read-only when no write bit is set. WriteDosAttributes
 * stores the text first and only then changes write permission bits, for non-directories only.
 */
#include "platform/emulated/files/dos_attributes.h"

#include <sys/xattr.h>

#include <cstdio>

#include "platform/dos_file.h"

namespace nox {
namespace {

// Only these bits are taken from or written to the text; the directory bit always comes from the
// file type.
constexpr std::uint32_t kStoredBits = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

}  // namespace

std::string FormatDosAttrib(std::uint32_t attributes) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", attributes);
  return text;
}

// Trailing NUL bytes are dropped first, so text stored with a terminator still parses. The size
// limit allows 1 to 8 hex digits, so the value cannot overflow 32 bits.
std::optional<std::uint32_t> ParseDosAttrib(std::string_view text) {
  while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (char c : text.substr(2)) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::uint32_t ReadDosAttributes(const std::string& hostPath, const struct stat& st) {
  const bool isDir = S_ISDIR(st.st_mode);
  std::uint32_t attributes = isDir ? 0 : kAttrArchive;
  char buffer[32];
  // Text longer than the buffer makes getxattr fail, which leaves the default just as a missing
  // attribute does.
  ssize_t n = getxattr(hostPath.c_str(), kDosAttribName, buffer, sizeof buffer);
  if (n > 0) {
    if (auto stored = ParseDosAttrib(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      attributes = *stored & kStoredBits;
    }
  }
  if (isDir) {
    attributes |= kAttrDirectory;
  } else if ((st.st_mode & 0222) == 0) {
    attributes |= kAttrReadOnly;
  }
  return attributes;
}

Win32Error WriteDosAttributes(const std::string& hostPath, const struct stat& st,
                              std::uint32_t attributes, mode_t umask) {
  const bool isDir = S_ISDIR(st.st_mode);
  std::uint32_t stored = (attributes & kStoredBits) | (isDir ? kAttrDirectory : 0);
  std::string text = FormatDosAttrib(stored);
  if (setxattr(hostPath.c_str(), kDosAttribName, text.data(), text.size(), 0) != 0) {
    return kErrorAccessDenied;
  }
  if (isDir) return kErrorSuccess;
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = mode;
  if (attributes & kAttrReadOnly) {
    wanted &= ~mode_t(0222);
  } else if ((mode & 0222) == 0) {
    // Example: mode 0444, umask 022 gives 0200 | 0022 = 0222, less 0022 = 0200, so wanted becomes
    // 0644.
    wanted |= (S_IWUSR | ((mode & 0044) >> 1)) & ~umask;
  }
  // chmod runs only when the bits actually change.
  if (wanted != mode && chmod(hostPath.c_str(), wanted) != 0) return kErrorAccessDenied;
  return kErrorSuccess;
}

void ClearDosAttributes(int fd) {
  // A file that never had stored attributes has nothing to remove.
  (void)fremovexattr(fd, kDosAttribName);
}

}  // namespace nox
