/*
 * Converts between the escaped UTF-8 text of hive files, UTF-16 code units and code page 1252
 * bytes, and builds the folded form that names are compared in. DecodeEscaped and AppendEscaped
 * undo each other: the encoder pads numeric escapes just enough that the decoder's digit limits
 * (four hex, three octal) stop before a following digit. The ANSI conversions go through
 * UnicodeFromAnsi and AnsiFromUnicode, and FoldedName passes the result of AnsiFromUnicode on to
 * FoldCase.
 */
#include "platform/emulated/registry/registry_escape.h"

#include "platform/ansi_string.h"

namespace nox {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHexDigit(char16_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsOctalDigit(char16_t c) { return c >= '0' && c <= '7'; }

unsigned HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

// The letter of a control character's C escape, or 0 when it has none.
char ControlEscape(char16_t c) {
  switch (c) {
    case 7: return 'a';
    case 8: return 'b';
    case 9: return 't';
    case 10: return 'n';
    case 11: return 'v';
    case 12: return 'f';
    case 13: return 'r';
    case 27: return 'e';
    default: return 0;
  }
}

// Reverses ControlEscape. A result of 0 can mean "no such letter" because no letter here yields 0;
// an escaped zero is handled by the octal branch of DecodeEscaped instead.
char16_t ControlFromEscape(char e) {
  switch (e) {
    case 'a': return 7;
    case 'b': return 8;
    case 't': return 9;
    case 'n': return 10;
    case 'v': return 11;
    case 'f': return 12;
    case 'r': return 13;
    case 'e': return 27;
    default: return 0;
  }
}

// A code point from 0x10000 up becomes a surrogate pair. For example, U+1F600 minus 0x10000 is
// 0xF600, which gives 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Decodes the UTF-8 sequence at raw[i]; advances i past it.
char32_t DecodeUtf8(std::string_view raw, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(raw[i]);
  // The lead byte sets the length. The mask below keeps its payload bits: 0x1F, 0x0F or 0x07 for
  // two, three or four bytes. For example, C3 A9 gives (0xC3 & 0x1F) << 6 | 0x29 = 0xE9.
  std::size_t len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  // A stray continuation byte, or a sequence cut off by the end, yields U+FFFD and consumes only
  // one byte, so decoding resumes at the next byte.
  if (len == 0 || len > 4 || i + len > raw.size()) {
    ++i;
    return kReplacement;
  }
  char32_t cp = c & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(raw[i + k]);
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp > 0x10FFFF ? kReplacement : cp;
}

// Writes value in lowercase hex, at least minDigits wide and most significant digit first; the
// digits are collected backwards in buf.
void AppendHex(std::string& out, unsigned value, int minDigits) {
  static const char kDigits[] = "0123456789abcdef";
  char buf[8];
  int n = 0;
  do {
    buf[n++] = kDigits[value & 15];
    value >>= 4;
  } while (value != 0);
  while (n < minDigits) buf[n++] = '0';
  while (n > 0) out += buf[--n];
}

void AppendOctal(std::string& out, unsigned value, int minDigits) {
  char buf[8];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + (value & 7));
    value >>= 3;
  } while (value != 0);
  while (n < minDigits) buf[n++] = '0';
  while (n > 0) out += buf[--n];
}

}  // namespace

// A backslash makes the next character inert, so an escaped close is passed over. A backslash that
// ends the line or the text gives npos.
std::size_t FindClosing(std::string_view text, std::size_t pos, char close) {
  for (std::size_t i = pos; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') return std::string_view::npos;
    if (c == '\\') {
      if (i + 1 >= text.size() || text[i + 1] == '\n') return std::string_view::npos;
      ++i;
    } else if (c == close) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::u16string DecodeEscaped(std::string_view raw) {
  std::u16string out;
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    unsigned char c = static_cast<unsigned char>(raw[i]);
    // A backslash as the last byte has nothing to escape; it falls through to the plain-ASCII
    // branch and stays a backslash.
    if (c == '\\' && i + 1 < raw.size()) {
      char e = raw[i + 1];
      i += 2;
      if (char16_t control = ControlFromEscape(e); control != 0) {
        out += control;
      } else if (e == 'x' && i < raw.size() && IsHexDigit(static_cast<unsigned char>(raw[i]))) {
        unsigned value = 0;
        for (int n = 0; n < 4 && i < raw.size() && IsHexDigit(static_cast<unsigned char>(raw[i])); ++n) {
          value = value * 16 + HexValue(raw[i++]);
        }
        out += static_cast<char16_t>(value);
      } else if (IsOctalDigit(static_cast<unsigned char>(e))) {
        unsigned value = static_cast<unsigned>(e - '0');
        for (int n = 1; n < 3 && i < raw.size() && IsOctalDigit(static_cast<unsigned char>(raw[i])); ++n) {
          value = value * 8 + static_cast<unsigned>(raw[i++] - '0');
        }
        out += static_cast<char16_t>(value);
      } else if (static_cast<unsigned char>(e) < 0x80) {
        out += static_cast<char16_t>(e);
      } else {
        --i;  // an escaped non-ASCII character is that character
        AppendCodePoint(out, DecodeUtf8(raw, i));
      }
    } else if (c < 0x80) {
      out += static_cast<char16_t>(c);
      ++i;
    } else {
      AppendCodePoint(out, DecodeUtf8(raw, i));
    }
  }
  return out;
}

void AppendEscaped(std::string& out, std::u16string_view text, char open, char close) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    char16_t next = i + 1 < text.size() ? text[i + 1] : 0;
    // Above 127, the \x escape is padded to four digits only when the next unit is a hex digit, so
    // the decoder's four-digit limit stops before that digit; otherwise the shortest form is
    // written.
    if (c > 127) {
      out += "\\x";
      AppendHex(out, c, IsHexDigit(next) ? 4 : 1);
    } else if (c < 32) {
      out += '\\';
      if (char e = ControlEscape(c); e != 0) {
        out += e;
      } else {
        AppendOctal(out, c, IsOctalDigit(next) ? 3 : 1);
      }
    } else {
      // Only the delimiters passed in get a backslash, so key names escape [ and ] while value
      // text can pass its own pair.
      if (c == '\\' || c == open || c == close) out += '\\';
      out += static_cast<char>(c);
    }
  }
}

std::u16string Utf16FromAnsiText(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  // Each byte maps on its own, so the result has one code unit per input byte.
  for (unsigned char c : ansi) out += static_cast<char16_t>(UnicodeFromAnsi(c));
  return out;
}

std::string AnsiFromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A well-formed surrogate pair is one character that code page 1252 lacks, so it becomes a
    // single '?' and both units are consumed. A lone surrogate goes through AnsiFromUnicode like
    // any other unit.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      out += '?';
      ++i;
      continue;
    }
    int a = AnsiFromUnicode(c);
    // A zero result for a nonzero unit counts as no mapping; a zero unit stays a zero byte.
    out += a == 0 && c != 0 ? '?' : static_cast<char>(a);
  }
  return out;
}

std::string FoldedName(std::u16string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char16_t c : name) {
    int a = c == 0 ? 0 : AnsiFromUnicode(c);
    if (a != 0) {
      out += static_cast<char>(a);
    } else {
      // Zero and characters outside the code page: a zero byte, then the
      // code unit in hex, which no code page 1252 name can spell.
      out += '\0';
      // For example, U+4E00 contributes a zero byte and then 4e00, before the whole string goes
      // through FoldCase.
      AppendHex(out, c, 4);
    }
  }
  return FoldCase(out);
}

// Takes code page 1252 bytes through UTF-16, so that names given as ANSI and names decoded from
// the file fold by the same path.
std::string FoldedAnsiName(std::string_view ansi) { return FoldedName(Utf16FromAnsiText(ansi)); }

}  // namespace nox
