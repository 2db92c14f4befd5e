/*
 * Converts between code page 1252 bytes and Unicode code points or UTF-8, folds letter case within
 * that code page, and cuts strings to the short-string limit. One table of code points for the
 * bytes 0x80 to 0x9F serves both directions, so UnicodeFromAnsi and AnsiFromUnicode stay each
 * other's inverse. The UTF-8 routines are built on those two.
 */
#include "platform/ansi_string.h"

#include <array>

namespace nox {
namespace {

// Code points of the bytes 0x80..0x9F in code page 1252; 0 marks the five
// bytes that the code page leaves undefined (they map to themselves, as
// Windows does).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Maps lower-case letters to capitals: a-z, 0xE0-0xFE except 0xF7 (each minus 32), and the four
// pairs below whose capitals lie elsewhere. Every other byte is returned unchanged.
unsigned char FoldChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: return c;
  }
}

// Encodes one code point in 1 to 4 bytes. For example, 0x20AC takes the three-byte branch: 0x20AC
// >> 12 = 0x2 gives 0xE2, (0x20AC >> 6) & 0x3F = 0x02 gives 0x82, and 0x20AC & 0x3F = 0x2C gives
// 0xAC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string Short(std::string text) {
  // Longer text is cut. Shorter text is returned unchanged.
  if (text.size() > kShortStringMax) text.resize(kShortStringMax);
  return text;
}

// Only a-z change. Unlike FoldCase, bytes above 0x7F are left as they are.
std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(FoldChar(static_cast<unsigned char>(c)));
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // Texts of different lengths never match. Otherwise every byte pair is compared after FoldChar.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldChar(static_cast<unsigned char>(a[i])) != FoldChar(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

char32_t UnicodeFromAnsi(unsigned char c) {
  // 0x80 gives 0x20AC. An undefined byte such as 0x81, whose table entry is 0, gives back 0x81.
  // Bytes outside 0x80-0x9F are their own code points.
  if (c >= 0x80 && c <= 0x9F && kHighControls[c - 0x80] != 0) return kHighControls[c - 0x80];
  return c;
}

int AnsiFromUnicode(char32_t cp) {
  // ASCII and 0xA0-0xFF map to the same byte value.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
    // A code point equal to an undefined byte, such as 0x81, maps to itself.
    if (kHighControls[i] == 0 && cp == 0x80 + i) return static_cast<int>(cp);
  }
  // 0 means the code point has no byte in the code page.
  return 0;
}

std::string Utf8FromAnsi(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (unsigned char c : ansi) AppendUtf8(out, UnicodeFromAnsi(c));
  return out;
}

// Decodes UTF-8 one sequence at a time. A bad lead byte, a truncated sequence or a bad
// continuation byte each give one '?' and move on by a single byte, so the bytes after it are read
// again as new sequences.
std::string AnsiFromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, len = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    // A sequence that would run past the end is invalid.
    bool valid = i + len <= utf8.size();
    for (std::size_t k = 1; valid && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    // For example, C3 A9 decodes as (0x03 << 6) | 0x29 = 0xE9, which becomes the byte 0xE9.
    int a = AnsiFromUnicode(cp);
    // A result of 0 becomes '?', except for code point 0 itself, which is kept as a zero byte.
    out += a == 0 && cp != 0 ? '?' : static_cast<char>(a);
    i += len;
  }
  return out;
}

}  // namespace nox
