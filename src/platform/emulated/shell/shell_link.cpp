/*
 * Builds the bytes of a shell link file in memory. A fixed header comes first, then a link
 * information block naming the volume and local path. Then come the counted strings whose flags
 * are set, and a zero terminator. The flags are derived from which strings are non-empty, so the
 * header always announces exactly the sections written after it. Every number is written
 * little-endian through the Put helpers.
 */
#include "platform/emulated/shell/shell_link.h"

#include <array>

#include "platform/ansi_string.h"

namespace nox {
namespace {

// Seventy-six bytes, the sum of the fields EncodeShellLink writes before the link information
// block.
constexpr std::uint32_t kHeaderSize = 0x4C;
// The class identifier of shell links, as its bytes lie in the file.
constexpr std::array<unsigned char, 16> kLinkClsid = {
    0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Link flags.
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasName = 0x04;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;

// The only location kind written: a local volume and base path, never a network share.
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;
// Seven 32-bit fields, 28 bytes, matching the seven PutU32 calls that open LinkInfo.
constexpr std::uint32_t kLinkInfoHeaderSize = 0x1C;
// Four 32-bit fields, 16 bytes, after which the label starts.
constexpr std::uint32_t kVolumeIdHeaderSize = 0x10;

// Counted strings hold at most this many characters.
constexpr std::size_t kMaxStringChars = 0x7FFF;

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kFileTimeEpoch = 116444736000000000LL;

// The low byte goes first.
void PutU16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutU64(std::string& out, std::uint64_t v) {
  PutU32(out, static_cast<std::uint32_t>(v));
  PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

std::uint64_t FileTimeOf(std::int64_t unixNanoseconds) {
  // Zero stays zero, marking an unknown time, instead of turning into the epoch offset.
  if (unixNanoseconds == 0) return 0;
  // One second after 1970, 1000000000 ns, becomes 10000000 intervals added to the epoch.
  return static_cast<std::uint64_t>(unixNanoseconds / 100 + kFileTimeEpoch);
}

std::string LinkInfo(const ShellLink& link) {
  std::string volume;
  // The size counts the header, the label and its NUL, so the label "DISK" gives 16 + 4 + 1 = 21.
  PutU32(volume, kVolumeIdHeaderSize + static_cast<std::uint32_t>(link.volumeLabel.size()) + 1);
  PutU32(volume, link.driveType);
  PutU32(volume, link.driveSerial);
  PutU32(volume, kVolumeIdHeaderSize);  // the label follows at once
  volume += link.volumeLabel;
  volume.push_back('\0');

  const std::uint32_t volumeOffset = kLinkInfoHeaderSize;
  // With a 21-byte volume block, the base path starts at 28 + 21 = 49. "C:\A.EXE" then puts the
  // suffix at 49 + 9 = 58, making the block 59 bytes.
  const auto basePathOffset = static_cast<std::uint32_t>(volumeOffset + volume.size());
  const auto suffixOffset = static_cast<std::uint32_t>(basePathOffset + link.targetPath.size() + 1);
  const std::uint32_t size = suffixOffset + 1;  // the path suffix is empty

  std::string info;
  PutU32(info, size);
  PutU32(info, kLinkInfoHeaderSize);
  PutU32(info, kVolumeIdAndLocalBasePath);
  PutU32(info, volumeOffset);
  PutU32(info, basePathOffset);
  PutU32(info, 0);  // no network location
  PutU32(info, suffixOffset);
  info += volume;
  info += link.targetPath;
  // The first NUL ends the base path, and the second is the empty suffix that suffixOffset points
  // at.
  info.push_back('\0');
  info.push_back('\0');
  return info;
}

void PutCountedString(std::string& out, std::string_view text, bool unicode) {
  // The count is a 16-bit field, so longer texts are cut rather than wrapped.
  if (text.size() > kMaxStringChars) text = text.substr(0, kMaxStringChars);
  // The count is in characters, so a Unicode string takes twice this many bytes.
  PutU16(out, static_cast<std::uint32_t>(text.size()));
  if (!unicode) {
    out.append(text);
    return;
  }
  // Every character of code page 1252 lies in the basic plane.
  for (char c : text) PutU16(out, UnicodeFromAnsi(static_cast<unsigned char>(c)));
}

}  // namespace

std::string EncodeShellLink(const ShellLink& link) {
  // Set unconditionally, since LinkInfo is always written.
  std::uint32_t flags = kHasLinkInfo;
  if (!link.description.empty()) flags |= kHasName;
  if (!link.workingDir.empty()) flags |= kHasWorkingDir;
  if (!link.arguments.empty()) flags |= kHasArguments;
  if (!link.iconLocation.empty()) flags |= kHasIconLocation;
  if (link.unicode) flags |= kIsUnicode;

  std::string out;
  PutU32(out, kHeaderSize);
  out.append(reinterpret_cast<const char*>(kLinkClsid.data()), kLinkClsid.size());
  PutU32(out, flags);
  PutU32(out, link.targetAttributes);
  const std::uint64_t time = FileTimeOf(link.targetTime);
  PutU64(out, time);  // creation
  PutU64(out, time);  // last access
  PutU64(out, time);  // last write
  PutU32(out, link.targetSize);
  // A negative index is stored as its two's-complement 32-bit pattern.
  PutU32(out, static_cast<std::uint32_t>(link.iconIndex));
  PutU32(out, static_cast<std::uint32_t>(link.showCommand));
  PutU16(out, link.hotKey);
  // The rest of the header is written as zeros.
  PutU16(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);

  out += LinkInfo(link);
  // Readers expect this fixed order, so the order must not change even when some strings are
  // absent.
  if (flags & kHasName) PutCountedString(out, link.description, link.unicode);
  if (flags & kHasWorkingDir) PutCountedString(out, link.workingDir, link.unicode);
  if (flags & kHasArguments) PutCountedString(out, link.arguments, link.unicode);
  if (flags & kHasIconLocation) PutCountedString(out, link.iconLocation, link.unicode);
  PutU32(out, 0);  // no extra data blocks
  return out;
}

}  // namespace nox
