#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace nox {

// The options of the host program noxwall-setup. They come first and each
// starts with "--"; everything after them (or after a lone "--") is the
// setup program's own command line.
struct HostOptions {
  std::optional<std::filesystem::path> machine;
  std::optional<std::string> exe;  // DOS path the run was started as
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> journal;
  std::optional<std::filesystem::path> screenshots;
  bool display = false;  // a scripted run on the real display
  bool help = false;
  std::vector<std::string> programArguments;
};

struct HostOptionsError {
  std::string message;
};

std::variant<HostOptions, HostOptionsError> ParseHostOptions(const std::vector<std::string>& args);

// The text of --help.
std::string HostUsage();

// Where the bundled demo machine lives:
// ${XDG_DATA_HOME:-$HOME/.local/share}/noxwall/demo-machine.
std::filesystem::path DefaultDemoMachineDir();

// The setup program's path on the demo machine's distribution drive.
inline constexpr const char* kDefaultExePath = "D:\\SETUP.EXE";

}  // namespace nox
