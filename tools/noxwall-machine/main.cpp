// noxwall-machine: makes, changes and shows the emulated Windows machines
// that the setup program installs onto.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "demo/demo_distribution.h"
#include "machine_progman.h"
#include "machine_report.h"
#include "platform/ansi_string.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"
#include "platform/emulated/registry/emulated_registry.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

// The exit status: UsageError leads to kExitUsage (2); ToolError, MachineError and HiveError lead
// to kExitFailure (1); a command that finishes returns 0.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

using Args = std::vector<std::string>;

// Thrown for a wrong command line; main adds a hint to run --help and exits with kExitUsage.
struct UsageError {
  std::string message;
};

// A failure of the work itself, not of the command line.
struct ToolError {
  std::string message;
};

int Create(const Args& args);
int Adopt(const Args& args);
int Insert(const Args& args);
int Eject(const Args& args);
int Reg(const Args& args);
int Show(const Args& args);
int Diskettes(const Args& args);
int Progman(const Args& args);

// One row of the command table: Run compares name with the first argument and calls run with the
// rest, while PrintUsage only prints synopsis and help.
struct Command {
  const char* name;
  const char* synopsis;
  const char* help;
  int (*run)(const Args& args);
};

// "reg" has three rows so that the usage shows each of its forms. Run stops at the first row whose
// name matches, and Reg picks the action itself. Help texts indent continued lines by six spaces
// to line up under PrintUsage's layout.
const std::vector<Command> kCommands = {
    {"create", "create DIR [--os VERSION] [--computer-name NAME] [--demo]",
     "makes a fresh machine: Windows 95 (win95, the default), nt40 or another Wine\n"
     "      version name; a blank diskette in A:; with --demo the demo distribution\n"
     "      on a CD-ROM in D:",
     Create},
    {"adopt", "adopt DIR [--demo]",
     "makes a machine of an existing Wine prefix, adding only what Wine lacks:\n"
     "      machine.ini, a diskette drive A:, a CD-ROM drive for the distribution\n"
     "      (with --demo holding the demo distribution) and DOS system files in C:\\",
     Adopt},
    {"insert", "insert DIR A: HOSTDIR", "puts a directory inside DIR into a diskette or CD-ROM drive as its medium", Insert},
    {"eject", "eject DIR A:", "takes the medium out of a diskette or CD-ROM drive", Eject},
    {"reg", "reg DIR [--64] query KEY [NAME]", "prints a value, or all values and subkeys of a key", Reg},
    {"reg", "reg DIR [--64] set KEY NAME sz|dword DATA", "sets a value, creating the key as needed", Reg},
    {"reg", "reg DIR [--64] delete KEY [NAME]",
     "deletes a value, or without NAME the key with its subkeys\n"
     "      (KEY begins with HKLM\\, HKCU\\ or HKCR\\; NAME \"\" is the default value;\n"
     "      on a 64-bit machine HKLM\\Software is seen as 32-bit programs see it,\n"
     "      --64 shows it as 64-bit programs do)",
     Reg},
    {"show", "show DIR", "prints the system, computer name, drives and distribution files", Show},
    {"diskettes", "diskettes DIR OUTDIR",
     "lays the demo distribution out as diskettes OUTDIR/DISK1, DISK2 and DISK3\n"
     "      (OUTDIR inside DIR, so that insert takes them; SETUP.EXE on DISK1)",
     Diskettes},
    {"progman", "progman DIR start|stop",
     "start: runs the machine's Program Manager in the background and returns\n"
     "      once it answers; stop: ends it and waits for its end. It also ends by\n"
     "      itself once the machine directory is deleted or moved away",
     Progman},
};

// Each synopsis is indented by two spaces and its help goes on the next line, indented by six, the
// same indent the multi-line help strings carry after their line breaks.
void PrintUsage(std::ostream& out) {
  out << "usage: noxwall-machine COMMAND ...\n\n";
  for (const Command& c : kCommands) out << "  " << c.synopsis << "\n      " << c.help << "\n";
}

// Only a letter followed by a colon passes, and the letter comes back in upper case, so "a:" gives
// 'A'. "A", "A:\" and "1:" throw UsageError.
char DriveArg(const std::string& text) {
  if (text.size() != 2 || text[1] != ':' || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    throw UsageError{"a drive is given as a letter and a colon (A:), not '" + text + "'"};
  }
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

// args[0] is DIR, and options are read from index 1 on. --demo puts the demo distribution into
// options.cdrom, and a repeated --os or --computer-name keeps the last value.
int Create(const Args& args) {
  if (args.empty()) throw UsageError{"create needs a DIR"};
  MachineOptions options;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--demo") {
      options.cdrom = DemoDistribution();
    } else if (arg == "--os" || arg == "--computer-name") {
      // Checked before args[++i], so an option given as the last argument is a usage error and
      // nothing is read past the end.
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      (arg == "--os" ? options.os : options.computerName) = args[++i];
    } else {
      throw UsageError{"unknown option " + arg};
    }
  }
  // The version is checked before anything is made. The error lists every known name.
  if (!FindOsVersion(options.os)) {
    std::string known;
    // The separator depends on known.empty(), so the first name gets none: names a, b and c give
    // "a, b, c".
    for (const OsVersion& v : KnownOsVersions()) known += std::string(known.empty() ? "" : ", ") + v.name;
    throw UsageError{"unknown version " + options.os + " (known: " + known + ")"};
  }
  // The name is taken from the command line as UTF-8 and stored in the machine's ANSI code page.
  options.computerName = AnsiFromUtf8(options.computerName);
  CreateMachine(args[0], options);
  // With a CD-ROM, the machine that CreateMachine has just written is opened again to add the demo
  // word processor.
  if (options.cdrom) {
    EmulatedMachine machine(args[0]);
    AddDemoWordProcessor(machine);
  }
  return 0;
}

int Adopt(const Args& args) {
  // Only DIR, or DIR followed by --demo, is taken; any other second argument or any third one is
  // refused.
  if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--demo")) {
    throw UsageError{"adopt takes DIR and at most --demo"};
  }
  std::optional<std::vector<MediumFile>> cdrom;
  if (args.size() == 2) cdrom = DemoDistribution();
  // AdoptPrefix returns the letter of the drive it chose for the distribution, which is printed
  // with whether a medium is in it.
  const char letter = AdoptPrefix(args[0], cdrom);
  std::cout << args[0] << " is a machine now; the distribution's drive is " << letter << ":"
            << (cdrom ? " (the demo distribution)" : " (no medium)") << "\n";
  return 0;
}

int Insert(const Args& args) {
  // DriveArg checks the drive before InsertMedium is called.
  if (args.size() != 3) throw UsageError{"insert takes DIR, a drive and HOSTDIR"};
  InsertMedium(args[0], DriveArg(args[1]), args[2]);
  return 0;
}

int Eject(const Args& args) {
  if (args.size() != 2) throw UsageError{"eject takes DIR and a drive"};
  EjectMedium(args[0], DriveArg(args[1]));
  return 0;
}

// A key from the command line, split into its root and the path below it.
struct RegKey {
  RegRoot root;
  std::string key;
};

// The text is converted to ANSI first, and its first five characters are compared in upper case,
// so "hklm\Software" passes. ParseRegistryPath must accept it as well. A shorter text makes substr
// return the whole text, which then fails the comparison.
RegKey KeyArg(const std::string& text) {
  RegKey k;
  const std::string ansi = AnsiFromUtf8(text);
  const std::string prefix = UpperAscii(ansi.substr(0, 5));
  if ((prefix != "HKLM\\" && prefix != "HKCU\\" && prefix != "HKCR\\") ||
      !ParseRegistryPath(ansi, k.root, k.key)) {
    throw UsageError{"a key begins with HKLM\\, HKCU\\ or HKCR\\, not '" + text + "'"};
  }
  return k;
}

// A value is shown as follows: strings are quoted and converted to UTF-8, a DWORD is printed as
// its decimal number, and any other type as its type number and its bytes in hex.
std::string ValueText(const RegValue& v) {
  switch (v.type) {
    case kRegSz: return "REG_SZ \"" + Utf8FromAnsi(v.Text()) + "\"";
    case kRegExpandSz: return "REG_EXPAND_SZ \"" + Utf8FromAnsi(v.Text()) + "\"";
    case kRegDword: {
      std::uint32_t n = 0;
      // Bytes are little-endian: 0x10 0x27 0x00 0x00 gives 0x2710 = 10000. With fewer than four
      // bytes, the missing high bytes count as zero, and bytes past the fourth are ignored.
      for (std::size_t i = 0; i < 4 && i < v.data.size(); ++i) {
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(v.data[i])) << (8 * i);
      }
      return "REG_DWORD " + std::to_string(n);
    }
    default: break;
  }
  std::string text = "type " + std::to_string(v.type) + " hex:";
  const char* digits = "0123456789abcdef";
  // Each byte becomes a space and two lower-case hex digits, so the bytes 0x01 0xAB give "hex: 01
  // ab".
  for (unsigned char c : v.data) text += std::string{' ', digits[c >> 4], digits[c & 15]};
  return text;
}

// The empty name is the key's default value and is printed as (default); any other name is printed
// quoted.
std::string ShownName(const std::string& name) {
  return name.empty() ? "(default)" : "\"" + Utf8FromAnsi(name) + "\"";
}

// A nonzero Win32Error becomes a ToolError that names the step and the error number.
void Check(Win32Error error, const std::string& what) {
  if (error) throw ToolError{what + " failed with error " + std::to_string(error)};
}

// The machine directory and the registry view chosen by --64, handed to every registry action.
struct RegTarget {
  std::string dir;
  RegView view;
};

// Each registry action checks its arguments before it opens the machine.
int RegQuery(const RegTarget& target, const RegKey& k, const Args& rest) {
  if (rest.size() > 1) throw UsageError{"query takes KEY and at most one NAME"};
  EmulatedMachine machine(target.dir);
  Registry& reg = machine.Reg();
  reg.SetView(target.view);
  // The key is looked for first, so a missing key is reported as such and not as a missing value
  // or an empty listing.
  if (!reg.KeyExists(k.root, k.key)) throw ToolError{"no key " + Utf8FromAnsi(k.key)};
  if (rest.size() == 1) {
    Result<RegValue> v = reg.GetValue(k.root, k.key, AnsiFromUtf8(rest[0]));
    if (!v.ok()) throw ToolError{"no value " + ShownName(AnsiFromUtf8(rest[0]))};
    std::cout << ValueText(v.value) << "\n";
    return 0;
  }
  // Without a NAME, every value is printed with its name, then every subkey followed by a
  // backslash. A value that cannot be read is left out.
  for (const std::string& name : reg.ValueNames(k.root, k.key)) {
    Result<RegValue> v = reg.GetValue(k.root, k.key, name);
    if (v.ok()) std::cout << ShownName(name) << " " << ValueText(v.value) << "\n";
  }
  for (const std::string& sub : reg.SubKeys(k.root, k.key)) std::cout << Utf8FromAnsi(sub) << "\\\n";
  return 0;
}

int RegSet(const RegTarget& target, const RegKey& k, const Args& rest) {
  // The name and data are converted and the number is checked before the machine is opened, so a
  // bad argument changes nothing.
  if (rest.size() != 3) throw UsageError{"set takes KEY NAME sz|dword DATA"};
  const std::string name = AnsiFromUtf8(rest[0]);
  RegValue value;
  if (rest[1] == "sz") {
    value = RegValue::String(AnsiFromUtf8(rest[2]));
  } else if (rest[1] == "dword") {
    // errno is cleared because strtoull sets it only on overflow. Base 0 takes decimal, 0x hex and
    // octal with a leading 0.
    errno = 0;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(rest[2].c_str(), &end, 0);
    // strtoull would wrap "-1" into a large number, so a leading minus is refused. *end catches
    // trailing text such as "12abc". 4294967296 parses but fails the last test.
    if (rest[2].empty() || rest[2][0] == '-' || *end || errno == ERANGE || n > 0xFFFFFFFFull) {
      throw UsageError{"a dword is a number from 0 to 4294967295, not '" + rest[2] + "'"};
    }
    value = RegValue::Dword(static_cast<std::uint32_t>(n));
  } else {
    throw UsageError{"the type is sz or dword, not '" + rest[1] + "'"};
  }
  EmulatedMachine machine(target.dir);
  Registry& reg = machine.Reg();
  reg.SetView(target.view);
  // The key is created before the value is set, so set also works under a key that does not exist
  // yet.
  Check(reg.CreateKey(k.root, k.key), "creating the key");
  Check(reg.SetValue(k.root, k.key, name, value), "setting the value");
  return 0;
}

int RegDelete(const RegTarget& target, const RegKey& k, const Args& rest) {
  if (rest.size() > 1) throw UsageError{"delete takes KEY and at most one NAME"};
  EmulatedMachine machine(target.dir);
  Registry& reg = machine.Reg();
  reg.SetView(target.view);
  // Without a NAME the whole key goes with its subkeys; with one, only that value goes, and ""
  // names the default value.
  if (rest.empty()) {
    Check(reg.DeleteKey(k.root, k.key), "deleting the key");
  } else {
    Check(reg.DeleteValue(k.root, k.key, AnsiFromUtf8(rest[0])), "deleting the value");
  }
  return 0;
}

struct RegAction {
  const char* name;
  int (*run)(const RegTarget& target, const RegKey& key, const Args& rest);
};

const std::vector<RegAction> kRegActions = {
    {"query", RegQuery},
    {"set", RegSet},
    {"delete", RegDelete},
};

// args is copied so that --64 can be erased when it comes right after DIR. DIR, action and KEY
// then sit at indexes 0, 1 and 2; for example, "m --64 query HKLM\Software" becomes m, query,
// HKLM\Software. Without --64 the view is Program32.
int Reg(const Args& given) {
  Args args = given;
  RegTarget target{args.empty() ? "" : args[0], RegView::Program32};
  if (args.size() > 1 && args[1] == "--64") {
    target.view = RegView::Native;
    args.erase(args.begin() + 1);
  }
  if (args.size() < 3) throw UsageError{"reg takes DIR, query|set|delete and a KEY"};
  for (const RegAction& a : kRegActions) {
    if (args[1] != a.name) continue;
    // KeyArg runs only once the action has matched, so an unknown action is reported before a bad
    // key. The arguments after KEY go to the action as rest.
    return a.run(target, KeyArg(args[2]), Args(args.begin() + 3, args.end()));
  }
  throw UsageError{"reg knows query, set and delete, not '" + args[1] + "'"};
}

int Show(const Args& args) {
  if (args.size() != 1) throw UsageError{"show takes one DIR"};
  EmulatedMachine machine(args[0]);
  ReportMachine(machine, std::cout);
  return 0;
}

// The number of diskettes the demo distribution is split into, giving DISK1 to DISK3.
constexpr int kDemoDiskettes = 3;

// dir must exist (canonical), while path need not yet (weakly_canonical). The path from dir to
// path is ".", empty, or begins with ".." when path is dir itself or lies outside it. For dir /m:
// /m/out gives "out" and is inside, /m gives "." and is not, and /x gives "../x" and is not. An
// error in ec counts as outside.
bool LiesInside(const fs::path& path, const fs::path& dir) {
  std::error_code ec;
  const fs::path inside = fs::weakly_canonical(path, ec).lexically_relative(fs::canonical(dir, ec));
  return !ec && !inside.empty() && *inside.begin() != ".." && inside != ".";
}

// OUTDIR must lie inside the machine directory, because insert takes a host directory inside DIR
// as a medium. Each diskette's byte total is compared with drive A:'s capacity whenever the
// settings give one.
int Diskettes(const Args& args) {
  if (args.size() != 2) throw UsageError{"diskettes takes DIR and OUTDIR"};
  EmulatedMachine machine(args[0]);
  const fs::path out = args[1];
  if (!LiesInside(out, machine.Dir())) {
    throw ToolError{"the diskettes must lie inside the machine directory " + args[0] + ", not at " + args[1]};
  }
  const std::optional<std::uint64_t> capacity = machine.Settings().Drive('A').capacity;
  const std::vector<std::vector<MediumFile>> diskettes = DemoDiskettes(kDemoDiskettes);
  for (std::size_t i = 0; i < diskettes.size(); ++i) {
    const fs::path dir = out / ("DISK" + std::to_string(i + 1));
    std::uint64_t bytes = 0;
    for (const MediumFile& f : diskettes[i]) bytes += f.bytes.size();
    // The size is checked before the directory is made, so a diskette that does not fit leaves
    // nothing of its own, although the diskettes before it are already written.
    if (capacity && bytes > *capacity) {
      throw ToolError{dir.string() + " would not fit the " + std::to_string(*capacity) + " bytes of drive A:"};
    }
    std::error_code ec;
    // A directory that already holds files is refused so that old files cannot mix with the new
    // set; a missing or empty directory is used as is.
    if (fs::exists(dir, ec) && !fs::is_empty(dir, ec)) throw ToolError{dir.string() + " already holds files"};
    fs::create_directories(dir, ec);
    if (ec) throw ToolError{"cannot create " + dir.string() + ": " + ec.message()};
    for (const MediumFile& f : diskettes[i]) {
      // trunc replaces a file of the same name; the ANSI name is converted to UTF-8 for the host.
      std::ofstream file(dir / Utf8FromAnsi(f.name), std::ios::binary | std::ios::trunc);
      file.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
      // flush also reports a failed open or an earlier failed write, because either one leaves the
      // stream failed.
      if (!file.flush()) throw ToolError{"cannot write " + (dir / Utf8FromAnsi(f.name)).string()};
    }
    std::cout << dir.string() << ": " << diskettes[i].size() << " files, " << bytes << " bytes\n";
  }
  // Prints the insert command for the first diskette.
  std::cout << "Start with: noxwall-machine insert " << args[0] << " A: " << (out / "DISK1").string() << "\n";
  return 0;
}

// On success the message from starting or stopping goes to standard output; on failure it becomes
// the ToolError.
int Progman(const Args& args) {
  if (args.size() != 2 || (args[1] != "start" && args[1] != "stop")) {
    throw UsageError{"progman takes DIR and start or stop"};
  }
  const EmulatedMachine machine(args[0]);  // refuses a directory that is no machine
  std::string message;
  const bool done = args[1] == "start" ? StartProgmanPeer(args[0], message)
                                       : StopProgmanPeer(args[0], message);
  if (!done) throw ToolError{message};
  std::cout << message << "\n";
  return 0;
}

// --help, -h and help print the usage. Any other first word must name a command, which gets the
// arguments without that word.
int Run(const Args& args) {
  if (args.empty()) throw UsageError{"no command given"};
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(std::cout);
    return 0;
  }
  for (const Command& c : kCommands) {
    if (args[0] == c.name) return c.run(Args(args.begin() + 1, args.end()));
  }
  throw UsageError{"unknown command " + args[0]};
}

}  // namespace
}  // namespace nox

// Exceptions of other types are not caught here. UsageError returns at once; the other three types
// fall through to kExitFailure.
int main(int argc, char** argv) {
  try {
    return nox::Run(nox::Args(argv + 1, argv + argc));
  } catch (const nox::UsageError& e) {
    std::cerr << "noxwall-machine: " << e.message << "\n(noxwall-machine --help shows the usage)\n";
    return nox::kExitUsage;
  } catch (const nox::ToolError& e) {
    std::cerr << "noxwall-machine: " << e.message << "\n";
  } catch (const nox::MachineError& e) {
    std::cerr << "noxwall-machine: " << e.what() << "\n";
  } catch (const nox::HiveError& e) {
    std::cerr << "noxwall-machine: " << e.what() << "\n";
  }
  return nox::kExitFailure;
}
