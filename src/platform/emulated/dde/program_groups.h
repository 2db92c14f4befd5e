#pragma once

#include <map>
#include <string>

#include "platform/emulated/dde/progman_commands.h"

namespace nox {

class FileSystem;
class SystemInfo;

// The DOS path of the folder under which program groups lie: the Start
// Menu's Programs folder of the Windows directory, the one of all users on
// Windows NT.
std::string ProgramsFolder(SystemInfo& system);

struct ProgmanOutcome {
  bool ok = false;
  std::string detail;  // why a command failed
};

// Carries out Program Manager's commands on the machine's files: a group is
// a folder of the Programs folder, an item a shortcut in it. The group that
// CreateGroup made or opened last is the current group, where AddItem puts
// its shortcuts.
class ProgramGroups {
 public:
  // unicodeLinks: shortcuts keep their strings in UTF-16, as the NT shell
  // writes them.
  ProgramGroups(FileSystem& files, std::string programsFolder, bool unicodeLinks);

  ProgmanOutcome Carry(const ProgmanCommand& command);

  // The DOS path of the current group's folder; empty when there is none.
  const std::string& CurrentGroup() const { return current_; }

 private:
  ProgmanOutcome CreateGroup(const ProgmanCommand& command);
  ProgmanOutcome ShowGroup(const ProgmanCommand& command);
  ProgmanOutcome DeleteGroup(const ProgmanCommand& command);
  ProgmanOutcome AddItem(const ProgmanCommand& command);
  ProgmanOutcome DeleteItem(const ProgmanCommand& command);

  // The folder of an existing group named so, or by the group file that
  // CreateGroup gave it; empty when there is none.
  std::string FindGroup(const std::string& name);

  FileSystem& files_;
  std::string folder_;
  bool unicode_;
  std::string current_;
  std::map<std::string, std::string> groupFiles_;  // folded group file name -> folder
};

}  // namespace nox
