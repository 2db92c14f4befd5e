#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/script.h"

// Every input parses to commands in line order or to one syntax error with
// its line; commands carry what their verb needs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto parsed = nox::ParseScript(text);
  if (auto* commands = std::get_if<std::vector<nox::ScriptCommand>>(&parsed)) {
    int lastLine = 0;
    for (const nox::ScriptCommand& command : *commands) {
      if (command.line <= lastLine) __builtin_trap();
      lastLine = command.line;
      if (command.source.empty()) __builtin_trap();
      bool needsTarget = !command.IsMediaCommand() && command.verb != nox::ScriptCommand::Verb::Answer;
      if (needsTarget && command.target.empty()) __builtin_trap();
      if (command.IsMediaCommand() && (command.drive < 'A' || command.drive > 'Z')) __builtin_trap();
    }
  } else if (std::get<nox::ScriptSyntaxError>(parsed).line <= 0) {
    __builtin_trap();
  }
  return 0;
}
