/*
 * Parses and writes the value lines of a text registry hive. ScanValueLine only checks the syntax
 * and records offsets into a ValueLine, returning an error text or nullptr. ValueName and
 * ValueData then decode from those offsets, so they must be given the same text that was scanned.
 * ValueNameToken and FormatValueData go the other way, producing a name token and the "=data" part
 * with its line end. String data passes through UTF-16: escapes decode to UTF-16 units, which
 * string types store as ANSI and other types as UTF-16 bytes, low byte first.
 */
#include "platform/emulated/registry/registry_value_text.h"

#include <algorithm>
#include <cstdio>

#include "platform/emulated/registry/registry_escape.h"

namespace nox {
namespace {

// The error shared by every scanner below when the text ends before the '\n' a line needs.
constexpr const char* kCutShort = "the line has no end (the file is cut short)";

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

bool IsStringType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

bool StartsWith(std::string_view t, std::size_t i, std::string_view prefix) {
  return t.substr(i, prefix.size()) == prefix;
}

// Reads 1 to 8 hex digits at t[i] into value.
bool ReadHexNumber(std::string_view t, std::size_t& i, std::uint32_t& value) {
  std::size_t start = i;
  value = 0;
  while (i < t.size() && IsHex(t[i]) && i - start < 8) value = value * 16 + HexDigit(t[i++]);
  // Succeeds only with at least one digit and no hex digit right after the read ones, so
  // "123456789" reads 12345678, stops on '9' and fails.
  return i > start && (i >= t.size() || !IsHex(t[i]));
}

// The end of the line at i: blanks and a carriage return, then '\n'.
const char* ReadLineEnd(std::string_view t, std::size_t& i) {
  // Trailing blanks are allowed; a '\r' at the very end of the text counts as cut short, and a
  // '\r' followed by anything but '\n' is rejected.
  i = SkipBlanks(t, i);
  if (i < t.size() && t[i] == '\r') ++i;
  if (i >= t.size()) return kCutShort;
  if (t[i] != '\n') return "unexpected text after the value";
  ++i;
  return nullptr;
}

// Checks a comma-separated list of one- or two-digit hex bytes and leaves i on the line end of its
// last line; dataBegin..dataEnd spans every line, continuation backslashes and indents included,
// and ValueData skips those.
const char* ScanByteList(std::string_view t, std::size_t& i, ValueLine& v) {
  v.dataBegin = i;
  for (;;) {
    i = SkipBlanks(t, i);
    if (i >= t.size()) return kCutShort;
    if (t[i] == '\\') {
      std::size_t j = SkipBlanks(t, i + 1);
      if (j < t.size() && t[j] == '\r') ++j;
      if (j >= t.size()) return kCutShort;
      if (t[j] != '\n') return "unexpected text after '\\' in a byte list";
      // A continuation needs at least one more character after its '\n', so a byte list can never
      // end the file.
      if (j + 1 >= t.size()) return "the byte list goes on past the end of the file";
      i = j + 1;
      ++v.lines;
      continue;
    }
    if (t[i] == '\r' || t[i] == '\n') break;
    if (!IsHex(t[i])) return "a byte list holds something that is not a hex byte";
    ++i;
    // A byte is one or two hex digits; a third digit fails below because it is neither a comma, a
    // backslash nor a line end.
    if (i < t.size() && IsHex(t[i])) ++i;
    i = SkipBlanks(t, i);
    if (i < t.size() && t[i] == ',') {
      ++i;
    } else if (i < t.size() && t[i] != '\\' && t[i] != '\r' && t[i] != '\n') {
      return "a byte list holds something that is not a hex byte";
    }
  }
  v.dataEnd = i;
  return nullptr;
}

const char* ScanData(std::string_view t, std::size_t& i, ValueLine& v) {
  if (i < t.size() && t[i] == '"') {
    v.form = ValueLine::Form::String;
    v.type = kRegSz;
  } else if (StartsWith(t, i, "str(")) {
    i += 4;
    if (!ReadHexNumber(t, i, v.type) || !StartsWith(t, i, "):\"")) return "bad str(N): type";
    // ReadHexNumber left i on ')'; skipping two characters puts i on the opening quote, where the
    // shared string code after the if-chain expects it.
    i += 2;
    v.form = ValueLine::Form::String;
  } else if (StartsWith(t, i, "dword:")) {
    i += 6;
    v.form = ValueLine::Form::Dword;
    v.type = kRegDword;
    v.dataBegin = i;
    // Only the syntax is checked here; ValueData parses the digits again from dataBegin..dataEnd.
    std::uint32_t ignored = 0;
    if (!ReadHexNumber(t, i, ignored)) return "a dword needs 1 to 8 hex digits";
    v.dataEnd = i;
    return nullptr;
  } else if (StartsWith(t, i, "hex:")) {
    i += 4;
    v.form = ValueLine::Form::Hex;
    v.type = kRegBinary;
    return ScanByteList(t, i, v);
  } else if (StartsWith(t, i, "hex(")) {
    i += 4;
    if (!ReadHexNumber(t, i, v.type) || !StartsWith(t, i, "):")) return "bad hex(N): type";
    i += 2;
    v.form = ValueLine::Form::Hex;
    return ScanByteList(t, i, v);
  } else {
    return "unrecognised value data";
  }
  // Both string forms reach this point with i on the opening quote; the data span excludes both
  // quotes and i ends just past the closing one.
  std::size_t close = FindClosing(t, i + 1, '"');
  if (close == std::string_view::npos) return "the string is not closed";
  v.dataBegin = i + 1;
  v.dataEnd = close;
  i = close + 1;
  return nullptr;
}

// Each unit is written low byte first, so u"A" becomes the bytes 41 00.
std::string BytesOfUtf16(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::u16string Utf16OfBytes(std::string_view bytes) {
  std::u16string text;
  // Bytes pair up low byte first; an odd last byte is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                  static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return text;
}

// The format must take one unsigned value and fit in 15 characters; the formats used here give at
// most 8 hex digits.
std::string HexText(std::uint32_t value, const char* format) {
  char buf[16];
  std::snprintf(buf, sizeof buf, format, static_cast<unsigned>(value));
  return buf;
}

}  // namespace

std::size_t SkipBlanks(std::string_view t, std::size_t i) {
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  return i;
}

bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

const char* ScanValueLine(std::string_view t, std::size_t pos, ValueLine& v) {
  // Resetting first means no field from an earlier line survives a failed scan.
  v = ValueLine{};
  std::size_t i = SkipBlanks(t, pos);
  v.nameBegin = i;
  if (i < t.size() && t[i] == '@') {
    v.isDefault = true;
    ++i;
  } else if (i < t.size() && t[i] == '"') {
    std::size_t close = FindClosing(t, i + 1, '"');
    if (close == std::string_view::npos) return "the value name is not closed";
    // An empty quoted name "" also counts as the default value.
    v.isDefault = close == i + 1;
    i = close + 1;
  } else {
    return "not a value line";
  }
  // nameEnd lies past '@' or past the closing quote, which ValueName relies on when it strips two
  // characters.
  v.nameEnd = i;
  i = SkipBlanks(t, i);
  if (i >= t.size() || t[i] != '=') return "'=' is missing after the value name";
  i = SkipBlanks(t, i + 1);
  if (const char* error = ScanData(t, i, v)) return error;
  if (const char* error = ReadLineEnd(t, i)) return error;
  v.end = i;
  return nullptr;
}

std::u16string ValueName(std::string_view text, const ValueLine& line) {
  if (line.isDefault) return {};
  // nameBegin + 1 skips the opening quote, and the length drops both quotes.
  return DecodeEscaped(text.substr(line.nameBegin + 1, line.nameEnd - line.nameBegin - 2));
}

RegValue ValueData(std::string_view text, const ValueLine& line) {
  RegValue value;
  value.type = line.type;
  std::string_view raw = text.substr(line.dataBegin, line.dataEnd - line.dataBegin);
  switch (line.form) {
    case ValueLine::Form::String: {
      std::u16string units = DecodeEscaped(raw);
      // A quoted string always stores its terminating NUL: with a non-string type, str(3):"ab"
      // gives the bytes 61 00 62 00 00 00.
      units += u'\0';
      value.data = IsStringType(line.type) ? AnsiFromUtf16(units) : BytesOfUtf16(units);
      break;
    }
    case ValueLine::Form::Dword: {
      std::uint32_t number = 0;
      // ScanData allowed only 1 to 8 hex digits, so the number cannot overflow 32 bits.
      for (char c : raw) number = number * 16 + HexDigit(c);
      value = RegValue::Dword(number);
      break;
    }
    case ValueLine::Form::Hex: {
      std::string bytes;
      for (std::size_t i = 0; i < raw.size();) {
        // Commas, blanks, backslashes and line ends between bytes are skipped here, which is how
        // the continuations of a multi-line list drop out.
        if (!IsHex(raw[i])) {
          ++i;
          continue;
        }
        unsigned byte = HexDigit(raw[i++]);
        // A single digit makes a byte of its own: "a," gives 0x0a.
        if (i < raw.size() && IsHex(raw[i])) byte = byte * 16 + HexDigit(raw[i++]);
        bytes += static_cast<char>(byte);
      }
      // A string type written as a byte list holds UTF-16 bytes, which are turned into ANSI just
      // as the quoted form is.
      value.data = IsStringType(line.type) ? AnsiFromUtf16(Utf16OfBytes(bytes)) : bytes;
      break;
    }
  }
  return value;
}

std::string ValueNameToken(std::string_view ansiName) {
  // An empty name is the default value, matching the empty name ValueName returns for '@'.
  if (ansiName.empty()) return "@";
  std::string token = "\"";
  AppendEscaped(token, Utf16FromAnsiText(ansiName), '"', '"');
  token += '"';
  return token;
}

std::string FormatValueData(const RegValue& value, std::size_t column) {
  std::string out = "=";
  std::string bytes = value.data;
  if (IsStringType(value.type)) {
    std::u16string units = Utf16FromAnsiText(value.data);
    // Only text ending in NUL is written quoted, because reading a quoted string adds that NUL
    // back.
    if (!units.empty() && units.back() == u'\0') {
      units.pop_back();
      // REG_SZ needs no prefix because a bare quoted string reads back as kRegSz.
      if (value.type != kRegSz) out += HexText(value.type, "str(%x):");
      out += '"';
      AppendEscaped(out, units, '"', '"');
      out += "\"\n";
      return out;
    }
    bytes = BytesOfUtf16(units);  // not terminated: only a byte list keeps it exact
  } else if (value.type == kRegDword && value.data.size() == 4) {
    std::uint32_t number = 0;
    // The bytes are read low byte first: 78 56 34 12 gives dword:12345678.
    for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(value.data[i]);
    return out + HexText(number, "dword:%08x") + "\n";
  }
  std::string prefix = value.type == kRegBinary ? "hex:" : HexText(value.type, "hex(%x):");
  out += prefix;
  // Lines wrap after the comma that passes column 76, as the hive writer
  // does, so that a rewritten value looks like its neighbours.
  std::size_t count = column + 1 + prefix.size();
  // With the token "@" (column 1) and "hex:", count starts at 6, so the first line breaks after
  // the comma that follows the 24th byte (count 78); each further line restarts at 2 for its
  // indent and holds 25 bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += HexText(static_cast<unsigned char>(bytes[i]), "%02x");
    count += 2;
    if (i + 1 < bytes.size()) {
      out += ',';
      if (++count > 76) {
        out += "\\\n  ";
        count = 2;
      }
    }
  }
  out += '\n';
  return out;
}

}  // namespace nox
