// DOS paths come from configuration files, scripts and INI files: parsing
// must refuse what no name may hold, and an absolute location must come
// back the same from its own text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_path.h"

namespace {

// Traps, so the fuzzer reports the input as a crash whenever a checked property fails.
void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Every drive reports the same current location, C: with two parts, one of them holding a space,
// so relative inputs resolve the same way on every run and the space has to survive formatting and
// parsing again.
class FixedDirs : public nox::CurrentDirs {
 public:
  FixedDirs() {
    current_.drive = 'C';
    current_.parts = {"NOXWL", "SUB DIR"};
  }
  const nox::DosLocation& Current() const override { return current_; }
  const nox::DosLocation& CurrentOf(char) const override { return current_; }

 private:
  nox::DosLocation current_;
};

bool NameIsSound(std::string_view name, bool wildcards) {
  if (name.empty() || name.size() > 255) return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == '\\' || c == '/' || c == '<' || c == '>' || c == ':' || c == '"' || c == '|') return false;
    if (!wildcards && (c == '*' || c == '?')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The lowest bit of the first byte chooses whether the last part may hold wildcards; the
  // remaining bytes are the path text.
  const bool wildcardLast = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto parsed = nox::ParseDosPath(text, wildcardLast);
  if (!parsed.ok()) return 0;
  const auto& parts = parsed.value.parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Only the final part gets the wildcard allowance; with three parts, that is i == 2 alone.
    Check(NameIsSound(parts[i], wildcardLast && i + 1 == parts.size()));
  }
  if (parsed.value.anchor == nox::DosAnchor::Unc) {
    Check(NameIsSound(parsed.value.server, false) && NameIsSound(parsed.value.share, false));
  }

  const FixedDirs dirs;
  const nox::DosLocation location = nox::Absolute(parsed.value, dirs);
  // Absolute must leave no empty, "." or ".." part.
  for (const std::string& part : location.parts) Check(!part.empty() && part != "." && part != "..");
  // The formatted absolute text must parse again and resolve to the same drive, server, share and
  // parts.
  const auto again = nox::ParseDosPath(nox::FormatDosPath(location), wildcardLast);
  Check(again.ok());
  const nox::DosLocation same = nox::Absolute(again.value, dirs);
  Check(same.drive == location.drive && same.server == location.server && same.share == location.share &&
        same.parts == location.parts);
  return 0;
}
