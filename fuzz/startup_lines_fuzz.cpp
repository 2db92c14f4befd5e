// Any bytes as the old start-up file: the insertion and removal rules never
// crash and never give a line longer than 255 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/insert_startup_line.h"
#include "integration/remove_startup_line.h"
#include "platform/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : nox::SplitTextLines(text)) {
    if (line.size() > 255) std::abort();
    nox::KeepStartupLine(line, "ZAZUZUD");
    nox::KeepStartupLine(line, "");
    if (nox::CommandWord(line).size() > line.size()) std::abort();
  }
  return 0;
}
