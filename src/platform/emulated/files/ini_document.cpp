/*
 * Parses, queries and edits INI text held as a list of lines without their LF, so an edit rewrites
 * or inserts single lines and Text gives back all other lines unchanged. Each line is classified
 * when read: SectionOf recognises a bracketed header and EntryOf a key=value line, both after
 * trimming spaces, tabs and a trailing CR. Queries walk the lines and track whether the current
 * section matches the name asked for. finalNewline_ records whether the text ended with a newline.
 */
#include "platform/emulated/files/ini_document.h"

#include <optional>

#include "platform/ansi_string.h"

namespace nox {
namespace {

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

// A line without the carriage return of a CR LF ending.
std::string_view Content(const std::string& line) {
  std::string_view view = line;
  if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
  return view;
}

// Returns the trimmed name between '[' and the first ']'; text after ']' is ignored, so "[Boot]
// ;x" gives "Boot". A line with no ']' is not a header.
std::optional<std::string_view> SectionOf(const std::string& line) {
  std::string_view text = Trim(Content(line));
  if (text.empty() || text[0] != '[') return std::nullopt;
  std::size_t close = text.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(text.substr(1, close - 1));
}

struct Entry {
  std::string_view key, value;
};

// Splits at the first '=', so "a = b=c" gives key "a" and value "b=c". Lines starting with ';' or
// '[', and lines with an empty key, are not entries.
std::optional<Entry> EntryOf(const std::string& line) {
  std::string_view text = Trim(Content(line));
  if (text.empty() || text[0] == ';' || text[0] == '[') return std::nullopt;
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = Trim(text.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return Entry{key, Trim(text.substr(eq + 1))};
}

// Line breaks inside a name or value would split the line in two.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

}  // namespace

// Splits at each LF and keeps any CR on its line. Text ending in LF leaves no empty last line and
// keeps finalNewline_ true; empty text gives no lines.
IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      doc.lines_.emplace_back(text.substr(start));
      doc.finalNewline_ = false;
      break;
    }
    doc.lines_.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return doc;
}

std::string IniDocument::Text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i];
    // LF goes between lines, and after the last line only when finalNewline_ is set.
    if (i + 1 < lines_.size() || finalNewline_) out += '\n';
  }
  return out;
}

// Sections with the same name are searched in file order, and the first matching key wins.
std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (const std::string& line : lines_) {
    if (auto name = SectionOf(line)) {
      inSection = SameText(*name, section);
    } else if (inSection) {
      auto entry = EntryOf(line);
      if (entry && SameText(entry->key, key)) return std::string(entry->value);
    }
  }
  return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string sectionName = OneLine(Trim(section));
  const std::string keyName = OneLine(Trim(key));
  const std::string text = OneLine(Trim(value));
  // New lines copy the first line's ending: CR LF when that line ends in CR, or when the document
  // is empty.
  const bool crlf = lines_.empty() || (!lines_[0].empty() && lines_[0].back() == '\r');
  const std::string eol = crlf ? "\r" : "";

  std::optional<std::size_t> header, lastEntry;
  bool inSection = false, inFirst = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (auto name = SectionOf(lines_[i])) {
      inSection = SameText(*name, sectionName);
      // Only the first section of the name takes new keys, but an existing key is replaced in any
      // section of that name.
      inFirst = inSection && !header;
      if (inFirst) header = i;
      continue;
    }
    if (!inSection) continue;
    // A bare name ("MOUSE.COM" in IOS.INI) is an entry too: a new key goes
    // after the section's last line, not in front of its names.
    if (inFirst && !Trim(Content(lines_[i])).empty()) lastEntry = i;
    auto entry = EntryOf(lines_[i]);
    if (!entry) continue;
    if (SameText(entry->key, keyName)) {
      const bool lineCrlf = !lines_[i].empty() && lines_[i].back() == '\r';
      // The stored key keeps its spelling and the line keeps its CR; spaces around '=' are
      // dropped.
      lines_[i] = std::string(entry->key) + "=" + text + (lineCrlf ? "\r" : "");
      return;
    }
  }
  const std::string line = keyName + "=" + text + eol;
  if (header) {
    // The new key goes after the first section's last non-blank line, or right after its header
    // when there is none. For example, a header at 0 with entries at 1 and 2 puts the new key at
    // 3.
    std::size_t at = (lastEntry ? *lastEntry : *header) + 1;
    // Appending after a last line that had no newline gives that line one, and the new last line
    // gets one too.
    if (at == lines_.size()) finalNewline_ = true;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
    return;
  }
  // A blank line separates the new section from any non-blank text before it.
  if (!lines_.empty() && !Trim(Content(lines_.back())).empty()) lines_.push_back(eol);
  lines_.push_back("[" + sectionName + "]" + eol);
  lines_.push_back(line);
  finalNewline_ = true;
}

std::vector<std::pair<std::string, std::string>> IniDocument::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  bool inSection = false;
  for (const std::string& line : lines_) {
    if (auto name = SectionOf(line)) {
      inSection = SameText(*name, section);
      continue;
    }
    if (!inSection) continue;
    auto entry = EntryOf(line);
    if (!entry) continue;
    bool seen = false;
    // A repeated key keeps its first value, also across sections of the same name.
    for (const auto& [k, v] : out) seen = seen || SameText(k, entry->key);
    if (!seen) out.emplace_back(entry->key, entry->value);
  }
  return out;
}

std::vector<std::string> IniDocument::Sections() const {
  std::vector<std::string> out;
  for (const std::string& line : lines_) {
    auto name = SectionOf(line);
    if (!name) continue;
    bool seen = false;
    // Each section name appears once, in its first spelling.
    for (const std::string& s : out) seen = seen || SameText(s, *name);
    if (!seen) out.emplace_back(*name);
  }
  return out;
}

}  // namespace nox
