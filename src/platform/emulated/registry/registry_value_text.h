#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace nox {

// Spaces and tabs from i on; the position after them.
std::size_t SkipBlanks(std::string_view text, std::size_t i);
// A line of nothing but blanks and its line end.
bool IsBlankLine(std::string_view line);

// Where the parts of one value line of a hive lie in its text. A value line
// is `@=` or `"name"=`, then `"text"`, `str(N):"text"`, `dword:xxxxxxxx`,
// `hex:` or `hex(N):` followed by byte pairs; a byte list goes on over
// further lines after a final backslash.
struct ValueLine {
  enum class Form { String, Dword, Hex };

  std::size_t nameBegin = 0;  // the name token: '@' or the quoted name
  std::size_t nameEnd = 0;
  bool isDefault = false;
  Form form = Form::String;
  std::uint32_t type = kRegSz;
  std::size_t dataBegin = 0;  // string: inside the quotes; otherwise after ':'
  std::size_t dataEnd = 0;
  std::size_t end = 0;        // past the line end of the value's last line
  int lines = 1;              // lines the value spans (or had reached on error)
};

// Reads the value line that starts at pos (the start of its line). Returns
// nullptr when it is well formed, otherwise what is wrong with it.
const char* ScanValueLine(std::string_view text, std::size_t pos, ValueLine& line);

std::u16string ValueName(std::string_view text, const ValueLine& line);
// The value as an ANSI program reads it.
RegValue ValueData(std::string_view text, const ValueLine& line);

// `@` for the default value, else the escaped quoted name.
std::string ValueNameToken(std::string_view ansiName);
// What follows the name token: '=', the data in the form the hive writer
// uses, and the line end. `column` is the width of the name token, where the
// byte lists start their wrapping count.
std::string FormatValueData(const RegValue& value, std::size_t column);

}  // namespace nox
