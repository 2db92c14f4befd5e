#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nox {

// Names and string data in a hive file are Unicode, written as UTF-8 with
// C-like backslash escapes (\\, \", \n, \x1f, octal \033 ...). Inside the
// machine they are code page 1252 text, so every hive text passes through
// UTF-16 code units on its way in and out.

// The position of the first unescaped `close` at or after pos, stopping at
// the end of the line; npos when the line ends first.
std::size_t FindClosing(std::string_view text, std::size_t pos, char close);

// Decodes escaped text (the part between the delimiters). Bytes that are not
// valid UTF-8 become U+FFFD.
std::u16string DecodeEscaped(std::string_view raw);

// Appends text with escapes, so that DecodeEscaped gives it back: backslash
// and the two delimiters get a backslash, control characters their C escape
// or octal, and everything above 127 a \x escape.
void AppendEscaped(std::string& out, std::u16string_view text, char open, char close);

std::u16string Utf16FromAnsiText(std::string_view ansi);
// Characters that code page 1252 cannot hold (a surrogate pair counts as
// one) become '?'.
std::string AnsiFromUtf16(std::u16string_view text);

// The form in which names are compared and indexed: code page 1252 letters
// folded to capitals, other characters kept apart from them so that they
// never match a '?'.
std::string FoldedName(std::u16string_view name);
std::string FoldedAnsiName(std::string_view ansi);

}  // namespace nox
