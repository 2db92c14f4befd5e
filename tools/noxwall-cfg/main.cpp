// noxwall-cfg: shows and writes the suite's configuration files
// (INSTALL.CFG, OPTIONS.CFG) as the setup program reads them.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_defaults.h"
#include "config/config_fields.h"
#include "config/config_format.h"
#include "platform/ansi_string.h"
#include "platform/durable_file.h"

namespace nox {
namespace {

// Exit codes: 1 for a file that cannot be read or written or a checksum that fails, 2 for a bad
// command line (returned by main).
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// PrintUsage appends one line per entry of kFieldOptions after this text.
constexpr const char* kUsage =
    "usage: noxwall-cfg show FILE\n"
    "       noxwall-cfg write FILE --install|--options [FIELD OPTIONS]\n"
    "\n"
    "show   prints every field of a stored INSTALL.CFG or OPTIONS.CFG and whether\n"
    "       its checksum holds (exit code 1 when it does not, or when FILE cannot\n"
    "       be read or is not a regular file).\n"
    "write  writes a valid file, replacing FILE whole; every field not given\n"
    "       keeps its default (exit code 1 when FILE is not a regular file).\n"
    "       --install writes an INSTALL.CFG record (1810 bytes),\n"
    "       --options an OPTIONS.CFG record (1845 bytes).\n"
    "\n"
    "Field options of write:\n";

// Thrown for any bad command line; main catches it, prints the message with a hint and exits with
// kExitUsage.
struct UsageError {
  std::string message;
};

// A field that `write` sets from an option.
struct FieldOption {
  // The command-line spelling of the option.
  const char* option;
  // Looked up by name in ConfigFields of the chosen record size.
  const char* field;
  // The placeholder for the value, shown only in the usage text.
  const char* value;
  const char* help;
};

// An option whose field exists in only one of the two records is refused in Write with "belongs to
// the other file" when the other record is chosen.
const std::vector<FieldOption> kFieldOptions = {
    {"--flags", "Flags", "N", "option bits: 0x10 Windows 95, 0x20 Windows NT, 0x100 toolkit"},
    {"--scan-drives", "ScanDrives", "N", "drives to check: 1 local, 2 network"},
    {"--scan-dir", "ScanDir", "DIR", "one directory to check"},
    {"--ext", "ExtToCheck", "E", "document extensions, separated by ';'"},
    {"--macro-settings", "MacroSettings", "A,B,C,D", "the four bytes of the macro check"},
    {"--alert-msg", "AlertMsg", "M", "message shown when suspicious macros are found"},
    {"--report-path", "ReportPath", "DIR", "directory of the report file"},
    {"--report-limit", "ReportLimitSize", "N", "maximum size of the report in KB"},
    {"--install-path", "InstallPath", "P", "installation directory"},
    {"--password", "AdminPassword", "W", "administrator password"},
    {"--alert-timeout", "AlertTimeOut", "N", "seconds after which an alert decides"},
    {"--install-switches", "InstallSwitches", "A,B,C,D", "the four installation switches (--install)"},
};

void PrintUsage(std::ostream& out) {
  out << kUsage;
  for (const FieldOption& o : kFieldOptions) {
    std::string left = std::string(o.option) + " " + o.value;
    // Padded, or cut, to 28 characters so the help texts line up; the longest entry here,
    // "--install-switches A,B,C,D", has 26.
    left.resize(28, ' ');
    out << "  " << left << o.help << "\n";
  }
}

// Base 0 accepts "16", "0x10" and octal "020". A leading '-' is refused because strtoul would wrap
// a negative number, and trailing characters, overflow and values above max are refused too. With
// max 0xFF, "0x100" is rejected.
unsigned long ParseNumber(const std::string& option, const std::string& text, unsigned long max) {
  // strtoul sets ERANGE on overflow but never clears errno, so an earlier value must not be left
  // there.
  errno = 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE || value > max) {
    throw UsageError{option + " takes a number from 0 to " + std::to_string(max) + ", not '" +
                     text + "'"};
  }
  return value;
}

void SetField(ConfigRecord& record, const ConfigField& field, const std::string& option,
              const std::string& text) {
  // The kind decides the width: Byte and ScanDrives take one byte (at most 255); Word, Flags and
  // Checksum take 16 bits (at most 65535).
  switch (field.kind) {
    case FieldKind::Byte:
    case FieldKind::ScanDrives:
      record.bytes[field.offset] = static_cast<std::uint8_t>(ParseNumber(option, text, 0xFF));
      return;
    case FieldKind::Word:
    case FieldKind::Flags:
    case FieldKind::Checksum:
      record.SetWord(field.offset, static_cast<std::uint16_t>(ParseNumber(option, text, 0xFFFF)));
      return;
    case FieldKind::String: {
      // Converted to ANSI first, so the length limit counts the converted bytes, not the UTF-8
      // ones.
      const std::string ansi = AnsiFromUtf8(text);
      if (ansi.size() > kShortStringMax) {
        throw UsageError{option + " holds at most 255 characters"};
      }
      record.SetString(field.offset, ansi);
      return;
    }
    case FieldKind::Bytes: {
      std::vector<std::string> parts;
      std::stringstream in(text);
      // "1,2,3,4" gives four parts. A trailing comma adds no empty part, so "1,2,3," gives three
      // and is refused when the field has four bytes.
      for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
      if (parts.size() != field.size) {
        throw UsageError{option + " takes " + std::to_string(field.size) +
                         " comma-separated numbers"};
      }
      for (std::size_t i = 0; i < parts.size(); ++i) {
        record.bytes[field.offset + i] = static_cast<std::uint8_t>(ParseNumber(option, parts[i], 0xFF));
      }
      return;
    }
  }
}

std::string Hex4(std::uint16_t value) {
  char text[8];
  // Eight characters hold "0x", four digits and the terminator: 0x1A becomes "0x001A".
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// The field lists differ by record size; nullopt means the name is not part of that record.
std::optional<ConfigField> FindField(std::size_t size, const std::string& name) {
  for (const ConfigField& f : ConfigFields(size)) {
    if (name == f.name) return f;
  }
  return std::nullopt;
}

// The bytes of a regular file; anything else (a directory, a FIFO, a
// device) is refused without waiting on it.
std::optional<std::vector<std::uint8_t>> ReadHostFile(const std::string& path, std::string& error) {
  // An empty error after a failed read is replaced by a default, so the caller always has a reason
  // to print.
  std::optional<FileContents> contents = ReadWholeFile(path, error);
  if (!contents) {
    if (error.empty()) error = "no such file";
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(contents->text.begin(), contents->text.end());
}

int Show(const std::vector<std::string>& args) {
  if (args.size() != 1) throw UsageError{"show takes one FILE"};
  std::string error;
  const std::optional<std::vector<std::uint8_t>> stored = ReadHostFile(args[0], error);
  if (!stored) {
    std::cerr << "noxwall-cfg: cannot read " << args[0] << ": " << error << "\n";
    return kExitFailure;
  }
  const std::size_t size = stored->size();
  // Only a label; a file of any other size is still shown with the fields that ConfigFields gives
  // for its size.
  const char* kind = size == kInstallCfgSize   ? "INSTALL.CFG record"
                     : size == kOptionsCfgSize ? "OPTIONS.CFG record"
                                               : "not the size of either record";
  ConfigRecord record;
  TakeStoredBytes(*stored, record);
  const std::uint16_t computed = ConfigChecksumOfBytes(*stored);
  // The stored checksum needs two bytes, so a shorter file never holds.
  const bool holds = size >= 2 && computed == StoredChecksum(*stored);

  std::cout << args[0] << ": " << size << " bytes, " << kind << "\n";
  for (const ConfigField& f : ConfigFields(size)) {
    if (f.offset + f.size > size) continue;  // beyond the end of a short file
    // The slot holds the checksum unscrambled, unlike every other field.
    const std::string text = f.offset == kOffChecksum ? Hex4(StoredChecksum(*stored)) : FieldText(record, f);
    std::cout << f.name << ": " << Utf8FromAnsi(text) << "\n";
  }
  std::cout << "checksum: computed " << Hex4(computed) << ", " << (holds ? "holds" : "does NOT hold")
            << "\n";
  // The exit code follows the checksum alone, once the file was read.
  return holds ? 0 : kExitFailure;
}

int Write(const std::vector<std::string>& args) {
  // args[0] is FILE; options start at index 1.
  if (args.empty()) throw UsageError{"write needs a FILE"};
  std::optional<std::size_t> size;
  std::vector<std::pair<std::string, std::string>> settings;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--install" || arg == "--options") {
      const std::size_t chosen = arg == "--install" ? kInstallCfgSize : kOptionsCfgSize;
      // Repeating the same record option is allowed; mixing --install and --options is refused.
      if (size && *size != chosen) throw UsageError{"give either --install or --options"};
      size = chosen;
      continue;
    }
    bool known = false;
    for (const FieldOption& o : kFieldOptions) known = known || arg == o.option;
    if (!known) throw UsageError{"unknown option " + arg};
    if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
    // The value is the next argument and is consumed here: "write F --options --scan-drives 3"
    // stores ("--scan-drives", "3").
    settings.emplace_back(arg, args[++i]);
  }
  if (!size) throw UsageError{"write needs --install or --options"};

  // Starts from the defaults of the chosen record, so only the given fields change.
  ConfigRecord record = NewConfigRecord(*size);
  for (const auto& [option, value] : settings) {
    // Settings are applied in the order given, so a repeated option's last value wins.
    for (const FieldOption& o : kFieldOptions) {
      if (option != o.option) continue;
      const std::optional<ConfigField> field = FindField(*size, o.field);
      if (!field) throw UsageError{option + " belongs to the other file"};
      SetField(record, *field, option, value);
    }
  }

  const std::vector<std::uint8_t> stored = EncodeConfigFile(record, *size);
  // Only a regular file is replaced: never a directory, and never a FIFO
  // that would keep the tool waiting for a reader.
  struct stat st {};
  // A failing stat, such as for a file that does not exist yet, lets the write go on and create
  // it.
  if (::stat(args[0].c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::cerr << "noxwall-cfg: cannot write " << args[0] << ": not a regular file\n";
    return kExitFailure;
  }
  FileStamp written;
  const std::string_view bytes(reinterpret_cast<const char*>(stored.data()), stored.size());
  // Any result other than kErrorSuccess counts as a failed write.
  if (WriteFileDurably(args[0], {bytes}, written) != kErrorSuccess) {
    std::cerr << "noxwall-cfg: cannot write " << args[0] << "\n";
    return kExitFailure;
  }
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError{"no command given"};
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(std::cout);
    return 0;
  }
  // The command word is dropped; the commands see only their own arguments.
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "show") return Show(rest);
  if (args[0] == "write") return Write(rest);
  throw UsageError{"unknown command " + args[0]};
}

}  // namespace
}  // namespace nox

int main(int argc, char** argv) {
  try {
    // argv[0] is skipped. Only UsageError is caught here; any other exception leaves main.
    return nox::Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const nox::UsageError& e) {
    std::cerr << "noxwall-cfg: " << e.message << "\n(noxwall-cfg --help shows the usage)\n";
    return nox::kExitUsage;
  }
}
