/*
 * Checks machine.ini text line by line and builds MachineIniLines: the settings of drives A: to Z:
 * and a list of problems, each prefixed with the file name and line number. ReadMachineIniLines
 * splits the text at '\n' and feeds every line to one LineReader. Its state carries the current
 * section, the drive index of a [Drive X:] section and the section/key pairs already seen, so what
 * a line means depends on all the lines before it. Only drive settings are stored; [Shares] and
 * [Faults] entries are just checked, since their values are looked up in the IniDocument. Quoted
 * text passes through Shown, so control bytes and long values stay readable.
 */
#include "platform/machine_ini_lines.h"

#include <set>

#include "platform/ansi_string.h"

namespace nox {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::size_t kShownMax = 60;

// The [Faults] words and how many numbers may follow each.
struct FaultWord {
  // Matched with exact case, unlike section names and keys.
  std::string_view word;
  // Every word after the fault word must be all digits, and their count must lie between
  // minNumbers and maxNumbers.
  int minNumbers;
  int maxNumbers;
};

// read-error-at needs one or two numbers; the *-fails words other than set-fails take at most one;
// set-fails and refused take none.
constexpr FaultWord kFaultWords[] = {
    {"read-error-at", 1, 2},  // where reading stops, then an error code
    {"create-fails", 0, 1},   {"delete-fails", 0, 1}, {"rename-fails", 0, 1},
    {"attributes-fails", 0, 1}, {"set-fails", 0, 0},  {"refused", 0, 0},
};

// Shown in the message for an unknown fault; it lists the same words as kFaultWords.
constexpr std::string_view kKnownFaults =
    "read-error-at N [CODE], create-fails, delete-fails, rename-fails or attributes-fails [CODE], "
    "set-fails, refused";

// None holds before the first header. Unknown marks a header that was reported once, after which
// its entries are skipped without further messages.
enum class Section { None, Drive, Shares, Faults, Unknown };

std::string_view Trim(std::string_view text) {
  // Only blanks and tabs are trimmed; the '\r' of a CRLF line is removed by the caller.
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

// A piece of a line as a message may show it: bytes other than printable
// ASCII as \xNN, and no more than the first 60 of them.
std::string Shown(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kShownMax; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Quote and backslash are escaped, so "a", a tab and a quote show as "a\x09\"" inside the
    // outer quotes.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  // The "..." tells that only the first 60 bytes were shown.
  if (text.size() > kShownMax) out += "...";
  return out + "\"";
}

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == npos;
}

std::optional<std::uint64_t> ParseBytes(std::string_view text) {
  if (!IsDigits(text)) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying: 18446744073709551615 parses, but 18446744073709551616 fails at
    // its last digit. Leading zeros are accepted; signs and blanks are not.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<bool> ParseSwitch(std::string_view text) {
  // Compared without regard to case, so "YES" and "Off" are understood; any other word gives no
  // answer.
  for (std::string_view on : {"1", "yes", "true", "on"}) {
    if (SameText(text, on)) return true;
  }
  for (std::string_view off : {"0", "no", "false", "off"}) {
    if (SameText(text, off)) return false;
  }
  return std::nullopt;
}

// "Drive A:" .. "Drive Z:", "Shares", "Faults"; `drive` gets the drive's index.
Section SectionNamed(std::string_view name, std::size_t& drive) {
  // Exactly eight characters are needed: "drive c:" is drive index 2, while "Drive 1:" or "Drive
  // CD:" falls to Unknown.
  if (name.size() == 8 && SameText(name.substr(0, 6), "Drive ") && name[7] == ':') {
    const char letter = UpperAscii(name.substr(6, 1))[0];
    if (letter >= 'A' && letter <= 'Z') {
      drive = static_cast<std::size_t>(letter - 'A');
      return Section::Drive;
    }
  }
  if (SameText(name, "Shares")) return Section::Shares;
  if (SameText(name, "Faults")) return Section::Faults;
  return Section::Unknown;
}

// \\SERVER\SHARE, both names without blanks or further backslashes.
bool IsShareName(std::string_view key) {
  // The shortest valid name is \\a\b: both the server part (slash > 0) and the share part (slash +
  // 1 < size) must be non-empty.
  if (key.size() < 5 || key.substr(0, 2) != "\\\\") return false;
  const std::string_view rest = key.substr(2);
  const std::size_t slash = rest.find('\\');
  return slash != npos && slash > 0 && slash + 1 < rest.size() && rest.find('\\', slash + 1) == npos &&
         rest.find_first_of(" \t") == npos;
}

// What is wrong with a [Faults] value, if anything.
std::optional<std::string> FaultProblem(std::string_view value) {
  std::vector<std::string_view> words;
  // Splits the value into words at blanks and tabs; runs of them count as one break.
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t begin = value.find_first_not_of(" \t", at);
    if (begin == npos) break;
    const std::size_t end = std::min(value.find_first_of(" \t", begin), value.size());
    words.push_back(value.substr(begin, end - begin));
    at = end;
  }
  for (const FaultWord& known : kFaultWords) {
    if (words.empty() || words[0] != known.word) continue;
    const auto numbers = static_cast<int>(words.size()) - 1;
    bool numeric = true;
    for (std::size_t i = 1; i < words.size(); ++i) numeric = numeric && IsDigits(words[i]);
    // The first word decides the fault, so a known word with bad numbers gets a message specific
    // to that word rather than "unknown fault".
    if (numeric && numbers >= known.minNumbers && numbers <= known.maxNumbers) return std::nullopt;
    return "the fault " + Shown(value) + " is not understood (" + std::string(known.word) +
           (known.maxNumbers == 0         ? " takes no number"
            : known.minNumbers == 1       ? " takes a number of bytes and maybe an error code"
                                          : " takes at most an error code") +
           "); it is ignored";
  }
  return "unknown fault " + Shown(value) + " is ignored (known: " + std::string(kKnownFaults) + ")";
}

class LineReader {
 public:
  explicit LineReader(std::string_view fileName) : fileName_(fileName) {}

  void Read(std::string_view raw) {
    // Counted before any early return, so blank lines and comments keep the reported numbers equal
    // to the file's line numbers.
    ++number_;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string_view line = Trim(raw);
    // A comment is only a line whose first non-blank character is ';'; a ';' later in a line stays
    // part of the value.
    if (line.empty() || line[0] == ';') return;
    if (line[0] == '[') return ReadSectionLine(line);
    const std::size_t eq = line.find('=');
    // A line without '=' and a line starting with '=' both end up with an empty key and are
    // reported as not understood.
    const std::string_view key = eq == npos ? std::string_view() : Trim(line.substr(0, eq));
    if (key.empty()) return Report("not understood: " + Shown(line));
    const std::string_view value = Trim(line.substr(eq + 1));
    if (section_ == Section::None) return Report("an entry before any section is ignored: " + Shown(line));
    if (section_ == Section::Unknown) return;  // its section was reported
    // The section and key are both case-folded; the '\n' between them keeps pairs such as "ab"+"c"
    // and "a"+"bc" apart. A pair is recorded even if its value turns out bad, so a bad first
    // Capacity still hides a good second one.
    if (!seen_.insert(sectionFold_ + '\n' + FoldCase(key)).second) {
      return Report(Shown(key) + " is given again in [" + sectionName_ + "]; the first one counts");
    }
    switch (section_) {
      case Section::Drive: return ReadDriveSetting(key, value);
      case Section::Shares:
        // A [Shares] line is only checked here; nothing is stored.
        if (!IsShareName(key)) return Report("a share is named \\\\SERVER\\SHARE, not " + Shown(key) + "; it is ignored");
        if (value.empty()) return Report("the share " + Shown(key) + " names no directory; it is ignored");
        return;
      case Section::Faults:
        if (std::optional<std::string> problem = FaultProblem(value)) Report(*problem);
        return;
      default: return;
    }
  }

  MachineIniLines Take() { return std::move(out_); }

 private:
  void Report(const std::string& what) {
    out_.problems.push_back(std::string(fileName_) + ":" + std::to_string(number_) + ": " + what);
  }

  void ReadSectionLine(std::string_view line) {
    // Without ']' the section does not change.
    const std::size_t close = line.find(']');
    // Not a section line, so the entries below still belong to the last one.
    if (close == npos) return Report("not understood: " + Shown(line));
    // The name runs to the first ']', so "[Drive C:]]" keeps "Drive C:" and reports the extra "]"
    // as trailing text.
    const std::string_view name = Trim(line.substr(1, close - 1));
    section_ = SectionNamed(name, drive_);
    sectionName_ = std::string(name);
    sectionFold_ = FoldCase(name);
    if (section_ == Section::Unknown) return Report("unknown section [" + Shown(name) + "]; its entries are ignored");
    if (!Trim(line.substr(close + 1)).empty()) Report("text after the section name is ignored: " + Shown(line));
  }

  void ReadDriveSetting(std::string_view key, std::string_view value) {
    // drive_ was set when the current [Drive X:] header was read; this is only reached while
    // section_ is Drive.
    DriveSettings& drive = out_.drives[drive_];
    const std::string letter = std::string(1, static_cast<char>('A' + drive_)) + ":";
    if (SameText(key, "Capacity")) {
      drive.capacity = ParseBytes(value);
      if (drive.capacity) return;
      // A bad Capacity becomes 0, so the drive counts as full instead of unlimited.
      drive.capacity = 0;
      return Report("Capacity " + Shown(value) + " is not a number of bytes (0 to 18446744073709551615); drive " +
                    letter + " counts as full");
    }
    if (SameText(key, "WriteProtected")) {
      const std::optional<bool> on = ParseSwitch(value);
      // An unreadable WriteProtected value counts as on, the more restrictive reading.
      drive.writeProtected = on.value_or(true);
      if (on) return;
      return Report("WriteProtected " + Shown(value) + " is neither 1 nor 0; drive " + letter +
                    " counts as write-protected");
    }
    if (SameText(key, "Label")) {
      // The label is kept as written, trimmed, and may be empty.
      drive.label = std::string(value);
      return;
    }
    Report("unknown setting " + Shown(key) + " of drive " + letter + " is ignored (known: Capacity, WriteProtected, Label)");
  }

  std::string_view fileName_;
  std::size_t number_ = 0;
  Section section_ = Section::None;
  std::string sectionName_;
  std::string sectionFold_;
  std::size_t drive_ = 0;
  std::set<std::string> seen_;  // section and key of every entry so far
  MachineIniLines out_;
};

}  // namespace

MachineIniLines ReadMachineIniLines(std::string_view text, std::string_view fileName) {
  LineReader reader(fileName);
  // A final line without '\n' is still read, a trailing '\n' adds no empty line, and empty text
  // yields the default drives and no problems.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t nl = text.find('\n', start);
    const std::size_t end = nl == npos ? text.size() : nl;
    reader.Read(text.substr(start, end - start));
    start = end + 1;
  }
  return reader.Take();
}

}  // namespace nox
