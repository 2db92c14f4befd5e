#pragma once

#include <string>
#include <string_view>

namespace nox {

// Strings inside the system are 8-bit Windows ANSI (code page 1252) byte
// strings. Paths, names, commands and messages are short strings: at most
// 255 characters, and a longer concatenation is cut there.
inline constexpr std::size_t kShortStringMax = 255;

// Cuts a text to the 255 characters a short string holds.
std::string Short(std::string text);

// Upper case of the letters a..z only, as the routines that compare words do.
std::string UpperAscii(std::string_view text);

// Upper case as Windows compares file, key and value names: the letters of
// code page 1252 (accented ones included) fold to their capitals.
std::string FoldCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

// Conversions at the host boundary (host file names, the GUI, JSON).
// Characters that code page 1252 cannot hold become '?'.
std::string Utf8FromAnsi(std::string_view ansi);
std::string AnsiFromUtf8(std::string_view utf8);

// One code page 1252 character as a Unicode code point, and back (0 when the
// code point has no place in the code page).
char32_t UnicodeFromAnsi(unsigned char c);
int AnsiFromUnicode(char32_t cp);

}  // namespace nox
