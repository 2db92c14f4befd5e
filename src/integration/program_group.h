#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nox {

class DdeConversation;
struct Session;

// The Program Manager commands that make the suite's program group, in the
// order they are sent. osKind and osName are the running system's; flags
// the options word in force; adminToolkitPresent whether AVADMIN.EXE lies
// in the target directory.
std::vector<std::string> ProgramGroupCommands(std::uint8_t osKind, const std::string& osName,
                                              const std::string& targetDir, std::uint16_t flags,
                                              bool adminToolkitPresent);

// Sends the commands of the program group on the conversation with Program
// Manager, each without waiting, letting events run after each one for as
// long as a request is outstanding.
void SendProgramGroupCommands(Session& session, DdeConversation& conversation, const std::string& targetDir);

}  // namespace nox
