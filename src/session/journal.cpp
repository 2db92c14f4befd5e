/*
 * Writes the run's journal as JSON Lines: Event builds one object from a name and typed fields,
 * passes every text through Quote, and writes it as a single line. Until Open succeeds, and after
 * any failed write, Event records nothing.
 */
#include "session/journal.h"

#include <cstdio>
#include <ctime>

#include "platform/ansi_string.h"

namespace nox {

Journal::~Journal() = default;

bool Journal::Open(const std::filesystem::path& file) {
  path_ = file;
  failure_.clear();
  return file_.Open(file);
}

// The text is converted to UTF-8 before escaping, and bytes of 0x80 and above pass through
// unchanged because the control test uses the unsigned byte value.
std::string Journal::Quote(std::string_view ansi) {
  std::string out = "\"";
  for (char c : Utf8FromAnsi(ansi)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

void Journal::Event(std::string_view name, const std::vector<Field>& fields) {
  if (!file_.IsOpen()) return;
  std::string line = "{\"event\":" + Quote(name);
  for (const Field& field : fields) {
    line += "," + Quote(field.key) + ":";
    if (const auto* text = std::get_if<std::string>(&field.value)) {
      line += Quote(*text);
    } else if (const auto* number = std::get_if<long long>(&field.value)) {
      line += std::to_string(*number);
    } else if (const auto* flag = std::get_if<bool>(&field.value)) {
      line += *flag ? "true" : "false";
    } else {
      const auto& list = std::get<std::vector<std::string>>(field.value);
      line += "[";
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) line += ',';
        line += Quote(list[i]);
      }
      line += "]";
    }
  }
  line += "}\n";
  // A failed write is reported once on stderr and then closes the file. IsOpen is false from then
  // on, so every later Event returns at once.
  if (file_.Write(line)) return;
  failure_ = "cannot write the journal " + path_.string() + ": " + file_.Error();
  std::fprintf(stderr, "noxwall-setup: %s; the run goes on without it\n", failure_.c_str());
  file_.Close();
}

}  // namespace nox
