// Hive files from outside: any bytes either are refused with a HiveError or
// read as a hive whose text is those very bytes; a hive changed in memory
// and written out reads back as the same keys and values.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ansi_string.h"
#include "platform/emulated/registry/emulated_registry.h"
#include "platform/emulated/registry/registry_hive.h"

namespace {

using nox::Hive;

// Every key reachable by name, with its values, in enumeration order. Key
// names are compared folded: a key that only its subkeys list is spelled as
// the first of them spells it, which changes when that one is deleted.
void Dump(Hive& hive, const std::string& key, std::string& out, int depth) {
  out += "[" + nox::FoldCase(key) + "]\n";
  for (const std::string& name : hive.ValueNames(key)) {
    // A name with characters outside code page 1252 is listed with '?' in
    // their place, and cannot be asked for.
    std::optional<nox::RegValue> value = hive.GetValue(key, name);
    out += name + (value ? "=" + std::to_string(value->type) + ":" + value->data : "?") + "\n";
  }
  if (depth > 64) return;
  for (const std::string& sub : hive.SubKeys(key)) {
    std::string path = key.empty() ? sub : key + "\\" + sub;
    if (hive.HasKey(path)) Dump(hive, path, out, depth + 1);
  }
}

std::string Dump(Hive& hive) {
  std::string out;
  Dump(hive, "", out, 0);
  return out;
}

// A reachable key below the root, if any.
std::string SomeKey(Hive& hive) {
  std::string key;
  for (int depth = 0; depth < 3; ++depth) {
    std::vector<std::string> subs = hive.SubKeys(key);
    if (subs.empty()) break;
    std::string path = key.empty() ? subs.front() : key + "\\" + subs.front();
    if (!hive.HasKey(path)) break;
    key = path;
  }
  return key;
}

void ExpectSameAfterRereading(Hive& hive) {
  Hive again = Hive::Parse(hive.Text(), "rewritten.reg");
  if (Dump(hive) != Dump(again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<Hive> hive;
  try {
    hive.emplace(Hive::Parse(text, "fuzz.reg"));
  } catch (const nox::HiveError&) {
    return 0;
  }
  if (hive->Text() != text) std::abort();
  ExpectSameAfterRereading(*hive);

  // A value and a key whose names come from the input's last bytes, so
  // that every character has to survive the escapes.
  std::string name(text.substr(text.size() - std::min<std::size_t>(text.size(), 6)));
  std::string component;
  for (char c : name) component += c == '\\' ? '/' : c;
  std::string key = SomeKey(*hive);
  nox::RegValue value{static_cast<std::uint32_t>(size % 9), name};
  if (!hive->SetValue(key, name, value)) std::abort();
  std::optional<nox::RegValue> read = hive->GetValue(key, name);
  if (!read || read->type != value.type || read->data != value.data) std::abort();
  if (!component.empty() && component.find('\0') == std::string::npos) {
    std::string added = key.empty() ? component : key + "\\" + component;
    hive->CreateKey(added);
    if (!hive->HasKey(added)) std::abort();
  }
  ExpectSameAfterRereading(*hive);

  if (!key.empty()) {
    if (!hive->DeleteKey(key) || hive->HasKey(key)) std::abort();
    ExpectSameAfterRereading(*hive);
  }
  return 0;
}
