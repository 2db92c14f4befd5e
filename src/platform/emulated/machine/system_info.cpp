#include "platform/system_info.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/ansi_string.h"
#include "platform/emulated/registry/emulated_registry.h"

namespace nox {
namespace {

constexpr std::string_view kWineKey = "Software\\Wine";
constexpr std::string_view kComputerNameKey = "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
constexpr std::string_view kCurrentVersionKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";
constexpr std::string_view kEnvironmentKey = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";

// The Windows versions Wine can pretend to be that are not NT ones; every
// other version (nt351 ... win11), and no version at all, is NT.
constexpr std::array<std::pair<std::string_view, int>, 6> kNonNtVersions = {{
    {"win20", kPlatformWin32s},
    {"win30", kPlatformWin32s},
    {"win31", kPlatformWin32s},
    {"win95", kPlatformWindows},
    {"win98", kPlatformWindows},
    {"winme", kPlatformWindows},
}};

// Environment references inside environment values are expanded too, up to
// this depth, so that a loop of references ends.
constexpr int kMaxExpansionDepth = 8;

std::optional<std::string> StringValue(Registry& registry, std::string_view key, std::string_view name,
                                       RegRoot root = RegRoot::LocalMachine) {
  // The system answers from its own keys, whichever view the asking program has.
  ScopedRegView native(registry, RegView::Native);
  Result<RegValue> value = registry.GetValue(root, key, name);
  if (!value.ok() || (value.value.type != kRegSz && value.value.type != kRegExpandSz)) return std::nullopt;
  std::string text = value.value.Text();
  if (text.empty()) return std::nullopt;
  return text;
}

// %NAME% references: SystemRoot and windir are the Windows directory, the
// others come from the machine's environment key. An unknown reference
// stays as it is written.
std::string Expand(Registry& registry, std::string_view text, const std::string& windowsDir, int depth) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find('%', i);
    std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, open - i);
    std::string_view name = text.substr(open + 1, close - open - 1);
    std::optional<std::string> value;
    if (SameText(name, "SystemRoot") || SameText(name, "windir")) {
      value = windowsDir;
    } else if (!name.empty() && depth < kMaxExpansionDepth) {
      value = StringValue(registry, kEnvironmentKey, name);
      if (value) value = Expand(registry, *value, windowsDir, depth + 1);
    }
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      out += '%';
      out += name;
      i = close;  // the closing '%' may open the next reference
    }
  }
  return out;
}

}  // namespace

struct SystemInfo::Impl {
  Registry& registry;
};

SystemInfo::SystemInfo(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SystemInfo::~SystemInfo() = default;

EmulatedSystemInfo::EmulatedSystemInfo(Registry& registry)
    : SystemInfo(std::make_unique<Impl>(Impl{registry})) {}

int SystemInfo::PlatformId() {
  std::optional<std::string> version = StringValue(impl_->registry, kWineKey, "Version", RegRoot::CurrentUser);
  if (!version) return kPlatformNt;
  for (const auto& [name, platform] : kNonNtVersions) {
    if (SameText(*version, name)) return platform;
  }
  return kPlatformNt;
}

Result<std::string> SystemInfo::ComputerName() {
  std::optional<std::string> name = StringValue(impl_->registry, kComputerNameKey, "ComputerName");
  if (!name) return Failure<std::string>(kErrorFileNotFound);
  return Success(Short(*name));
}

std::string SystemInfo::WindowsDirectory() {
  std::optional<std::string> dir = StringValue(impl_->registry, kCurrentVersionKey, "SystemRoot");
  if (!dir) return PlatformId() == kPlatformNt ? "C:\\WINNT" : "C:\\WINDOWS";
  // Callers append "\SYSTEM32..." to it: no trailing backslash but a root's.
  while (dir->size() > 3 && dir->back() == '\\') dir->pop_back();
  return Short(*dir);
}

std::string SystemInfo::ComSpec() {
  std::optional<std::string> comspec = StringValue(impl_->registry, kEnvironmentKey, "ComSpec");
  if (!comspec) {
    return PlatformId() == kPlatformNt ? Short(WindowsDirectory() + "\\SYSTEM32\\CMD.EXE") : "C:\\COMMAND.COM";
  }
  return Short(Expand(impl_->registry, *comspec, WindowsDirectory(), 0));
}

}  // namespace nox
