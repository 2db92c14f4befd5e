/*
 * Parses the host's own options from the front of the argument list and hands the rest to the
 * setup program. ParseHostOptions reads arguments while they start with "--" and looks each name
 * up in kOptions. It takes a value either after '=' or from the next argument and stores it
 * through Store. The first argument without "--", or a bare "--", ends the options. HostUsage
 * gives the help text, and DefaultDemoMachineDir gives the default machine directory.
 */
#include "app/host_options.h"

#include <cstdlib>

namespace nox {

namespace {

// The parser treats Path and Text alike, since both need a non-empty value; only Flag takes none.
enum class Kind { Path, Text, Flag };

struct OptionSpec {
  const char* name;
  Kind kind;
};

constexpr OptionSpec kOptions[] = {
    {"--machine", Kind::Path},     {"--exe", Kind::Text},     {"--script", Kind::Path},
    {"--journal", Kind::Path},     {"--screenshots", Kind::Path}, {"--display", Kind::Flag},
    {"--help", Kind::Flag},
};

// A flag's value is ignored, and its field is set to true.
void Store(HostOptions& options, const std::string& name, const std::string& value) {
  if (name == "--machine") options.machine = value;
  if (name == "--exe") options.exe = value;
  if (name == "--script") options.script = value;
  if (name == "--journal") options.journal = value;
  if (name == "--screenshots") options.screenshots = value;
  if (name == "--display") options.display = true;
  if (name == "--help") options.help = true;
}

}  // namespace

std::variant<HostOptions, HostOptionsError> ParseHostOptions(const std::vector<std::string>& args) {
  HostOptions options;
  std::size_t i = 0;
  // rfind at 0 is a prefix test. For {"--script=a.txt", "/B"}, the script becomes a.txt and the
  // program arguments become {"/B"}.
  for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
    std::string name = args[i];
    if (name == "--") {
      ++i;
      break;
    }
    std::optional<std::string> inlineValue;
    // The name is split at its first '='. "--display=1" is refused as a flag with a value, and
    // "--exe=" leaves an empty value that is refused below.
    if (auto eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    const OptionSpec* spec = nullptr;
    for (const OptionSpec& o : kOptions) {
      if (name == o.name) spec = &o;
    }
    // Names are matched exactly, so "--scr" is an unknown option.
    if (spec == nullptr) return HostOptionsError{"unknown option " + name};
    if (spec->kind == Kind::Flag) {
      if (inlineValue) return HostOptionsError{name + " takes no value"};
      Store(options, name, "");
      continue;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // The next argument is taken even if it starts with "--": {"--exe", "--help"} sets exe to
      // "--help".
      value = args[++i];
    } else {
      return HostOptionsError{name + " needs a value"};
    }
    if (value.empty()) return HostOptionsError{name + " needs a value"};
    Store(options, name, value);
  }
  // i points just past the options, and past a bare "--" if there was one, so {"--", "--x"} passes
  // "--x" to the program.
  options.programArguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return options;
}

std::string HostUsage() {
  return "Usage: noxwall-setup [OPTIONS] [--] [SETUP ARGUMENTS]\n"
         "\n"
         "Runs NOXWALL Setup on an emulated Windows machine. The setup arguments\n"
         "(/B, /LAN) are the program's own command line.\n"
         "\n"
         "Options:\n"
         "  --machine DIR      the machine directory (default: the demo machine in\n"
         "                     ${XDG_DATA_HOME:-$HOME/.local/share}/noxwall/demo-machine,\n"
         "                     created on first use)\n"
         "  --exe DOSPATH      the DOS path the program was started as (default D:\\SETUP.EXE)\n"
         "  --script FILE      play the user from FILE, headless unless --display is given\n"
         "  --journal FILE     write what happens as JSON Lines to FILE\n"
         "  --screenshots DIR  save a PNG of each window and wizard page as it is shown\n"
         "  --display          run a script on the real display instead of offscreen\n"
         "  --help             show this text\n"
         "\n"
         "Exit codes: 0 the program ended; 2 bad options, machine or script file;\n"
         "3 the script ran out while the program waited for the user;\n"
         "4 a script command did not fit the moment;\n"
         "5 the run ended as with 0, but the journal could not be written.\n";
}

std::filesystem::path DefaultDemoMachineDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  // XDG_DATA_HOME counts only when it is set and not empty. Otherwise HOME/.local/share is used,
  // or ./.local/share when HOME is unset.
  if (data != nullptr && *data != '\0') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share";
  }
  return base / "noxwall" / "demo-machine";
}

}  // namespace nox
