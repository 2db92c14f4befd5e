// machine.ini and the INI files of the machine come from outside: parsing
// must keep every byte, and reading and writing entries must agree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/emulated/files/ini_document.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Sections and keys holding a '\r' are never chosen for the overwrite check below.
bool Plain(std::string_view name) { return name.find('\r') == std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nox::IniDocument doc = nox::IniDocument::Parse(text);
  // Parsing loses nothing: the document's text is the input, byte for byte.
  Check(doc.Text() == text);

  std::string firstSection, firstKey;
  for (const std::string& section : doc.Sections()) {
    for (const auto& [key, value] : doc.Entries(section)) {
      Check(doc.Get(section, key) == value);
      // Remembers the first entry whose section and key are both free of '\r', so that it can be
      // overwritten later.
      if (firstKey.empty() && Plain(section) && Plain(key)) {
        firstSection = section;
        firstKey = key;
      }
    }
  }
  if (!firstKey.empty()) {
    doc.Set(firstSection, firstKey, "changed");
    Check(doc.Get(firstSection, firstKey) == "changed");
  }
  doc.Set("Fuzz Section", "Fuzz Key", "value");
  // The lookup uses different case from the Set above, so section and key names must match
  // regardless of case.
  Check(doc.Get("fuzz section", "FUZZ KEY") == "value");

  // Writing out and parsing again must keep both the added entry and the overwritten one.
  const nox::IniDocument again = nox::IniDocument::Parse(doc.Text());
  Check(again.Get("Fuzz Section", "Fuzz Key") == "value");
  if (!firstKey.empty()) Check(again.Get(firstSection, firstKey) == "changed");
  return 0;
}
