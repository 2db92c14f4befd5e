/*
 * Carries out parsed Program Manager commands by making and removing folders and .lnk shortcut
 * files through the FileSystem interface. Carry checks a command's name and argument count against
 * a fixed table, then calls the matching member. CreateGroup and ShowGroup set current_, the
 * folder that AddItem and DeleteItem work in, and DeleteGroup clears it when it removes that
 * folder. groupFiles_ maps case-folded group file names given to CreateGroup to their folders, so
 * FindGroup can also find a group by that alias. Failures come back as outcomes whose detail is a
 * short reason or an error number.
 */
#include "platform/emulated/dde/program_groups.h"

#include <array>
#include <charconv>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/emulated/shell/shell_link.h"
#include "platform/system_info.h"

namespace nox {
namespace {

// Longest DOS path a group folder or shortcut may have.
constexpr std::size_t kMaxPath = 259;
// Takes in hidden, system and read-only entries and folders alike, so DeleteTree sees everything
// it has to remove.
constexpr std::uint32_t kListAll = kAttrHidden | kAttrSystem | kAttrDirectory | kAttrReadOnly;

ProgmanOutcome Ok() {
  return {true, {}};
}
ProgmanOutcome Failure(std::string why) {
  return {false, std::move(why)};
}

// The argument at an index, empty when it was left out.
std::string Arg(const ProgmanCommand& command, std::size_t index) {
  return index < command.args.size() ? command.args[index] : std::string();
}

// An optional number argument: nothing when it was left out; an error
// when it is there but no number.
struct Number {
  bool valid = true;
  std::optional<long> value;
};

// The whole argument must parse as a decimal long with from_chars: "12" gives 12, an empty
// argument gives no value, and "12a" or "+3" make it invalid, since from_chars takes no plus sign
// or trailing text.
Number NumberArg(const ProgmanCommand& command, std::size_t index) {
  const std::string text = Arg(command, index);
  if (text.empty()) return {};
  long value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return {false, std::nullopt};
  return {true, value};
}

// A backslash is added only when dir lacks one at its end, so "C:\" and "x" give "C:\x".
std::string Join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '\\') return dir + name;
  return dir + "\\" + name;
}

// The directory part of a full path, "C:\" for a file in a root.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return {};
  // A backslash right after the drive colon, as in "C:\a.exe", is kept so that the result is "C:\"
  // and not "C:". A path with no backslash gives an empty result.
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, slash);
}

// The file name of a path without its extension.
std::string BaseNameOf(const std::string& path) {
  std::string name(FileNameOf(path));
  const std::size_t dot = name.rfind('.');
  // dot > 0 keeps a name that only starts with a dot, such as ".profile", whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string ErrorText(Win32Error error) {
  return "error " + std::to_string(error);
}

// Creates a folder and every missing folder above it.
Win32Error MakeFolders(FileSystem& files, const std::string& path) {
  // Recurses up through the parents until an existing folder is found, then creates each level on
  // the way back down. parent != path stops the recursion at a root, where DirectoryOf("C:\")
  // returns "C:\" itself.
  if (files.DirectoryExists(path)) return kErrorSuccess;
  const std::string parent = DirectoryOf(path);
  if (!parent.empty() && parent != path) {
    if (Win32Error e = MakeFolders(files, parent)) return e;
  }
  const Win32Error e = files.MakeDir(path);
  // A folder that already exists when MakeDir runs counts as success.
  return e == kErrorAlreadyExists ? kErrorSuccess : e;
}

// Deletes a folder with everything in it, read-only files included.
Win32Error DeleteTree(FileSystem& files, const std::string& path) {
  // The whole listing is gathered before any deletion, so nothing is deleted while the search is
  // still being advanced. If FindFirst fails, for example when nothing matches, the list stays
  // empty and only RemoveDir runs.
  std::vector<FindData> entries;
  Result<DirSearch> search = files.FindFirst(Join(path, "*.*"), kListAll);
  if (search.ok()) {
    do {
      entries.push_back(search.value.Current());
    } while (search.value.Next() == kErrorSuccess);
  }
  for (const FindData& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    const std::string child = Join(path, entry.name);
    Win32Error e = kErrorSuccess;
    if (entry.attributes & kAttrDirectory) {
      e = DeleteTree(files, child);
    } else {
      // A read-only file is made normal first so that it can be deleted. A failure of that step is
      // ignored, and Delete's own error decides the outcome.
      if (entry.attributes & kAttrReadOnly) IgnoreError(files.SetAttributes(child, kAttrNormal));
      e = files.Delete(child);
    }
    // The first failure stops the walk and leaves the remaining entries and the folder in place.
    if (e) return e;
  }
  return files.RemoveDir(path);
}

// A command line as the shell reads it: the program, then its arguments. The
// program path may hold blanks ("C:\Program Files\..."): the longest leading
// part that names an existing file is the program, else the whole line.
std::pair<std::string, std::string> SplitCommandLine(FileSystem& files, const std::string& line) {
  // Tries the whole line first, then each prefix that ends before a blank, longest first. For
  // "C:\Program Files\App\a.exe -x", with that exe present, the cut at the last blank gives
  // "C:\Program Files\App\a.exe" and the arguments "-x".
  for (std::size_t end = line.size(); end != std::string::npos && end > 0;
       end = line.rfind(' ', end - 1)) {
    const std::string candidate = line.substr(0, end);
    if (files.FileExists(candidate)) {
      // Only the one blank at end is skipped; any further blanks stay at the start of the
      // arguments.
      return {candidate, end < line.size() ? line.substr(end + 1) : std::string()};
    }
  }
  return {line, {}};
}

// Fills in what a shortcut records of its target and the target's volume.
void DescribeTarget(FileSystem& files, ShellLink& link) {
  // Attributes, size and time come from a search on the target path itself and are left untouched
  // when it is not found; the size is cut to 32 bits.
  Result<DirSearch> found = files.FindFirst(link.targetPath, kListAll);
  if (found.ok()) {
    const FindData& data = found.value.Current();
    link.targetAttributes = data.attributes;
    link.targetSize = static_cast<std::uint32_t>(data.size);
    link.targetTime = data.time;
  }
  // Drive type and volume label are filled only for targets with a drive letter, which is
  // upper-cased first; UNC or relative targets get neither.
  if (link.targetPath.size() >= 2 && link.targetPath[1] == ':') {
    const char drive = UpperAscii(link.targetPath.substr(0, 1))[0];
    link.driveType = files.DriveType(std::string{drive, ':', '\\'});
    Result<std::string> label = files.VolumeLabel(drive);
    if (label.ok()) link.volumeLabel = label.value;
  }
}

// Show commands that bring a group's window to the front.
bool Activates(long showCommand) {
  // Of the show commands 1 to 8 that ShowGroup accepts, only these four change the current group.
  return showCommand == 1 || showCommand == 2 || showCommand == 3 || showCommand == 5;
}

}  // namespace

std::string ProgramsFolder(SystemInfo& system) {
  const char* below = system.PlatformId() == kPlatformNt
                          ? "\\Profiles\\All Users\\Start Menu\\Programs"
                          : "\\Start Menu\\Programs";
  return system.WindowsDirectory() + below;
}

ProgramGroups::ProgramGroups(FileSystem& files, std::string programsFolder, bool unicodeLinks)
    : files_(files), folder_(std::move(programsFolder)), unicode_(unicodeLinks) {}

ProgmanOutcome ProgramGroups::Carry(const ProgmanCommand& command) {
  struct Entry {
    const char* name;
    std::size_t minArgs;
    std::size_t maxArgs;
    ProgmanOutcome (ProgramGroups::*run)(const ProgmanCommand&);
  };
  // Names match whatever their case. The argument bounds are checked before the handler runs, so
  // ShowGroup with one argument fails here and never looks for the group.
  static constexpr std::array<Entry, 5> kCommands = {{
      {"CreateGroup", 1, 3, &ProgramGroups::CreateGroup},
      {"ShowGroup", 2, 3, &ProgramGroups::ShowGroup},
      {"DeleteGroup", 1, 2, &ProgramGroups::DeleteGroup},
      {"AddItem", 1, 10, &ProgramGroups::AddItem},
      {"DeleteItem", 1, 1, &ProgramGroups::DeleteItem},
  }};
  for (const Entry& entry : kCommands) {
    if (!SameText(entry.name, command.name)) continue;
    if (command.args.size() < entry.minArgs) return Failure("too few arguments");
    if (command.args.size() > entry.maxArgs) return Failure("too many arguments");
    return (this->*entry.run)(command);
  }
  return Failure("unknown command");
}

std::string ProgramGroups::FindGroup(const std::string& name) {
  // The folder named after the sanitised name is tried first. The alias from CreateGroup's group
  // file argument applies only when that folder is missing, and only if the alias's own folder
  // still exists.
  const std::string fileName = ProgmanFileName(name);
  if (!fileName.empty()) {
    const std::string path = Join(folder_, fileName);
    if (files_.DirectoryExists(path)) return path;
  }
  auto alias = groupFiles_.find(FoldCase(name));
  if (alias != groupFiles_.end() && files_.DirectoryExists(alias->second)) return alias->second;
  return {};
}

ProgmanOutcome ProgramGroups::CreateGroup(const ProgmanCommand& command) {
  const std::string fileName = ProgmanFileName(Arg(command, 0));
  if (fileName.empty()) return Failure("no group name");
  const std::string path = Join(folder_, fileName);
  // kMaxPath bounds the full DOS path, Programs folder included, not just the group name.
  if (path.size() > kMaxPath) return Failure("group name too long");
  // A plain file in the way is refused, but an existing folder is reused, so CreateGroup on an
  // existing group just makes it current.
  if (files_.FileExists(path) && !files_.DirectoryExists(path)) {
    return Failure("a file has the group's name");
  }
  if (Win32Error e = MakeFolders(files_, path)) return Failure(ErrorText(e));
  current_ = path;
  const std::string groupFile = Arg(command, 1);
  // The alias is recorded only after the folder exists. A later CreateGroup with the same group
  // file points it at the new folder.
  if (!groupFile.empty()) groupFiles_[FoldCase(groupFile)] = path;
  return Ok();
}

ProgmanOutcome ProgramGroups::ShowGroup(const ProgmanCommand& command) {
  const Number show = NumberArg(command, 1);
  // The show command is required and must be 1 to 8, so "ShowGroup(x,)" fails with an empty second
  // argument.
  if (!show.valid || !show.value || *show.value < 1 || *show.value > 8) {
    return Failure("bad show command");
  }
  const std::string path = FindGroup(Arg(command, 0));
  if (path.empty()) return Failure("no such group");
  if (Activates(*show.value)) current_ = path;
  return Ok();
}

ProgmanOutcome ProgramGroups::DeleteGroup(const ProgmanCommand& command) {
  const std::string path = FindGroup(Arg(command, 0));
  if (path.empty()) return Failure("no such group");
  if (Win32Error e = DeleteTree(files_, path)) return Failure(ErrorText(e));
  // Case is ignored in these comparisons, so a current group or alias that differs from the found
  // path only in case is still dropped.
  if (SameText(current_, path)) current_.clear();
  for (auto it = groupFiles_.begin(); it != groupFiles_.end();) {
    it = SameText(it->second, path) ? groupFiles_.erase(it) : std::next(it);
  }
  return Ok();
}

// AddItem(CmdLine[,Name[,IconPath[,IconIndex[,xPos,yPos[,DefDir[,HotKey[,fMinimize
//         [,fSeparateMemSpace]]]]]]]])
ProgmanOutcome ProgramGroups::AddItem(const ProgmanCommand& command) {
  // The current group must still exist as a folder, not just be remembered.
  if (current_.empty() || !files_.DirectoryExists(current_)) return Failure("no current group");
  const std::string commandLine = Arg(command, 0);
  if (commandLine.empty()) return Failure("no command line");
  const Number iconIndex = NumberArg(command, 3);
  const Number x = NumberArg(command, 4);
  const Number y = NumberArg(command, 5);
  const Number hotKey = NumberArg(command, 7);
  const Number minimize = NumberArg(command, 8);
  const Number separate = NumberArg(command, 9);
  // Any numeric argument that is given but is not a number fails the whole command before anything
  // is written.
  for (const Number* n : {&iconIndex, &x, &y, &hotKey, &minimize, &separate}) {
    if (!n->valid) return Failure("bad number");
  }
  // The hot key must fit the 16-bit field it is cast to below.
  if (hotKey.value && (*hotKey.value < 0 || *hotKey.value > 0xFFFF)) return Failure("bad hot key");

  ShellLink link;
  std::tie(link.targetPath, link.arguments) = SplitCommandLine(files_, commandLine);
  std::string name = Arg(command, 1);
  // Without a name, the item is named after the target's file name without its extension:
  // "C:\Apps\edit.exe" gives "edit".
  if (name.empty()) name = BaseNameOf(link.targetPath);
  const std::string fileName = ProgmanFileName(name);
  if (fileName.empty()) return Failure("no item name");
  const std::string path = Join(current_, fileName + ".lnk");
  if (path.size() > kMaxPath) return Failure("item name too long");

  link.description = name;
  // Without DefDir the working folder is the target's own folder, which is "C:\" for a target in a
  // root.
  link.workingDir = Arg(command, 6).empty() ? DirectoryOf(link.targetPath) : Arg(command, 6);
  link.iconLocation = Arg(command, 2);
  link.iconIndex = static_cast<std::int32_t>(iconIndex.value.value_or(0));
  link.hotKey = static_cast<std::uint16_t>(hotKey.value.value_or(0));
  // A non-zero fMinimize makes the shortcut start minimized without activation; a missing or zero
  // value gives a normal window.
  link.showCommand = minimize.value.value_or(0) != 0 ? ShowMode::MinNoActive : ShowMode::Normal;
  link.unicode = unicode_;
  DescribeTarget(files_, link);

  // An item of the same name is replaced.
  if (files_.FileExists(path)) IgnoreError(files_.SetAttributes(path, kAttrNormal));
  Result<DosFile> file = files_.Create(path);
  if (!file.ok()) return Failure(ErrorText(file.error));
  const std::string bytes = EncodeShellLink(link);
  Win32Error e = file.value.Write(bytes.data(), bytes.size());
  // Close runs even after a failed write. The write error takes precedence over the close error,
  // and on either error the partial shortcut is deleted.
  const Win32Error closed = file.value.Close();
  if (!e) e = closed;
  if (e) {
    IgnoreError(files_.Delete(path));
    return Failure(ErrorText(e));
  }
  return Ok();
}

ProgmanOutcome ProgramGroups::DeleteItem(const ProgmanCommand& command) {
  // The current folder is not checked for existence here; if it is gone, the item is not found and
  // the outcome is "no such item".
  if (current_.empty()) return Failure("no current group");
  const std::string fileName = ProgmanFileName(Arg(command, 0));
  if (fileName.empty()) return Failure("no item name");
  const std::string path = Join(current_, fileName + ".lnk");
  if (!files_.FileExists(path)) return Failure("no such item");
  // Read-only is cleared so that the delete is allowed; a failure of that step is ignored.
  IgnoreError(files_.SetAttributes(path, kAttrNormal));
  if (Win32Error e = files_.Delete(path)) return Failure(ErrorText(e));
  return Ok();
}

}  // namespace nox
