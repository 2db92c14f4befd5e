/*
 * Parses shortcut bytes into a ReadLink. Read checks the header, reads fixed fields at set
 * offsets, skips the optional item list and takes the volume and base path from the link
 * information. It then reads the counted strings in flag order. Every read goes through Byte,
 * which clears ok_ instead of failing past the end, so Read runs to the end and returns nothing if
 * any read strayed.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nox::test {

// Reads back what a shortcut file says, as the shell would: the header, the
// local base path of its link information, and its strings. Nothing when
// the bytes do not hold together.
struct ReadLink {
  std::uint32_t flags = 0;
  std::uint32_t attributes = 0;
  std::uint32_t size = 0;
  std::int32_t iconIndex = 0;
  std::uint32_t showCommand = 0;
  std::uint16_t hotKey = 0;
  std::uint64_t writeTime = 0;
  std::uint32_t driveType = 0;
  std::string volumeLabel;
  std::string basePath;
  std::optional<std::string> name, workingDir, arguments, iconLocation;  // UTF-8
};

class ShellLinkReader {
 public:
  static std::optional<ReadLink> Read(std::string_view bytes) {
    ShellLinkReader r(bytes);
    ReadLink link;
    // An empty buffer reads as zero here and is refused; the size check below makes sure the fixed
    // fields up to 0x4C lie inside the bytes.
    if (r.U32(0) != 0x4C) return std::nullopt;
    static const unsigned char kClsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0,
                                             0xC0, 0,    0,    0, 0, 0, 0, 0x46};
    if (bytes.size() < 0x4C ||
        bytes.substr(4, 16) != std::string_view(reinterpret_cast<const char*>(kClsid), 16)) {
      return std::nullopt;
    }
    link.flags = r.U32(0x14);
    link.attributes = r.U32(0x18);
    // The dword at 0x2C gives the low 32 bits and the one at 0x30 the high 32 bits.
    link.writeTime = r.U32(0x2C) | static_cast<std::uint64_t>(r.U32(0x30)) << 32;
    link.size = r.U32(0x34);
    link.iconIndex = static_cast<std::int32_t>(r.U32(0x38));
    link.showCommand = r.U32(0x3C);
    link.hotKey = static_cast<std::uint16_t>(r.U16(0x40));
    std::size_t at = 0x4C;
    // The list's 16-bit length leaves out its own two length bytes, hence the 2 added.
    if (link.flags & 0x01) at += 2 + r.U16(at);  // an item id list
    if (link.flags & 0x02) {
      const std::size_t info = at;
      const std::uint32_t infoSize = r.U32(info);
      // The label and base path are read only when bit 0x01 of the info's flags is set. Their
      // offsets count from the start of the volume block and the info block.
      if (r.U32(info + 8) & 0x01) {
        const std::size_t volume = info + r.U32(info + 12);
        link.driveType = r.U32(volume + 4);
        link.volumeLabel = r.CString(volume + r.U32(volume + 12));
        link.basePath = r.CString(info + r.U32(info + 16));
      }
      // at moves by the declared infoSize, however much the strings inside took.
      at += infoSize;
    }
    const bool unicode = (link.flags & 0x80) != 0;
    // Flag 0x08 has no field, but its string is still read so that at moves past it.
    const std::pair<std::uint32_t, std::optional<std::string>*> strings[] = {
        {0x04, &link.name},
        {0x08, nullptr},
        {0x10, &link.workingDir},
        {0x20, &link.arguments},
        {0x40, &link.iconLocation}};
    for (const auto& [flag, target] : strings) {
      if (!(link.flags & flag)) continue;
      std::string text = r.Counted(at, unicode);
      if (target != nullptr) *target = text;
    }
    if (!r.ok_) return std::nullopt;
    return link;
  }

 private:
  explicit ShellLinkReader(std::string_view bytes) : b_(bytes) {}

  std::uint32_t Byte(std::size_t at) {
    if (at >= b_.size()) {
      ok_ = false;
      return 0;
    }
    return static_cast<unsigned char>(b_[at]);
  }
  // Little-endian: bytes 0x34 then 0x12 give 0x1234.
  std::uint32_t U16(std::size_t at) { return Byte(at) | Byte(at + 1) << 8; }
  std::uint32_t U32(std::size_t at) { return U16(at) | U16(at + 2) << 16; }
  std::string CString(std::size_t at) {
    std::string s;
    while (ok_ && Byte(at) != 0) s.push_back(static_cast<char>(Byte(at++)));
    return s;
  }
  // A counted string, moving past it; UTF-8 either way.
  std::string Counted(std::size_t& at, bool unicode) {
    const std::uint32_t count = U16(at);
    at += 2;
    std::string s;
    for (std::uint32_t i = 0; i < count && ok_; ++i) {
      // Without the unicode flag each byte is its own code point, so 0xE9 is written as 0xC3 0xA9.
      const std::uint32_t c = unicode ? U16(at + 2 * i) : Latin(Byte(at + i));
      if (c < 0x80) {
        s.push_back(static_cast<char>(c));
      } else if (c < 0x800) {
        s.push_back(static_cast<char>(0xC0 | c >> 6));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      } else {
        s.push_back(static_cast<char>(0xE0 | c >> 12));
        s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
    }
    // at moves past the whole string even if reading stopped early; a unicode count of 3 moves it
    // 6 bytes past the count.
    at += unicode ? 2 * count : count;
    return s;
  }
  // Code page bytes the tests use: ASCII and Latin-1 letters.
  static std::uint32_t Latin(std::uint32_t b) { return b; }

  std::string_view b_;
  bool ok_ = true;
};

}  // namespace nox::test
