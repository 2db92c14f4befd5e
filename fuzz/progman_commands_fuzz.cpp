// Program Manager command strings come from any DDE client.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/emulated/dde/progman_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const nox::ProgmanParse parse = nox::ParseProgmanCommands(text);
  if (parse.ok() == parse.commands.empty()) __builtin_trap();
  if (!parse.ok() && parse.errorAt > size) __builtin_trap();
  for (const nox::ProgmanCommand& command : parse.commands) {
    // Every block is a piece of the text, and reads again as itself alone.
    if (text.find(command.text) == std::string_view::npos) __builtin_trap();
    const nox::ProgmanParse again = nox::ParseProgmanCommands(command.text);
    if (!again.ok() || again.commands.size() != 1 || again.commands[0].args != command.args) {
      __builtin_trap();
    }
    for (const std::string& arg : command.args) {
      const std::string name = nox::ProgmanFileName(arg);
      if (name.find_first_of("*/:<>?\\|\"") != std::string::npos) __builtin_trap();
      if (!name.empty() && (name.back() == '.' || name.back() == ' ')) __builtin_trap();
    }
  }
  return 0;
}
