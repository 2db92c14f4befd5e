/*
 * Builds the Program Manager commands of the program group from a fixed table and sends them on
 * the DDE conversation. ProgramGroupCommands keeps each row whose condition matches the system and
 * the admin toolkit, and fills in the operating system's name and the target directory.
 * SendProgramGroupCommands gathers those inputs from the session and hands each command over in
 * order.
 */
#include "integration/program_group.h"

#include <array>

#include "config/config_record.h"
#include "session/session.h"
#include "platform/ansi_string.h"
#include "integration/dde_conversation.h"

namespace nox {
namespace {

// The condition under which a row is sent. AdminToolkit needs both the options flag and
// AVADMIN.EXE in the target directory.
enum class When { Always, OnNt, NotOnNt, AdminToolkit };

// One row of the group: {TargetDir} and {OsName} stand for the values put in.
struct GroupRow {
  When when;
  const char* command;
};

// Rows are sent in table order. Five rows always apply, so NT gets 6 commands, or 7 with the
// toolkit, and other systems get 7, or 8.
constexpr std::array<GroupRow, 9> kGroupRows = {{
    {When::Always, R"([CreateGroup("NOXWALL for {OsName}","TUVAR.GRP")])"},
    {When::Always, R"([ShowGroup("TUVAR.GRP",1)])"},
    {When::Always, R"([AddItem("{TargetDir}\TUVAR.EXE","NOXWALL")])"},
    {When::OnNt, R"([AddItem("{TargetDir}\NTCHECK.EXE","NT-Check",,)])"},
    {When::NotOnNt, R"([AddItem("{TargetDir}\ZAZUZUDW.EXE","Za-Zuzud",,)])"},
    {When::Always, R"([AddItem("{TargetDir}\TUVAR.HLP","Help",,)])"},
    {When::NotOnNt, R"([AddItem("{TargetDir}\TUVARDOS.EXE","DOS Menu",,)])"},
    {When::Always, R"([AddItem("{TargetDir}\DAVEVAR.EXE","Da-Vevar",,)])"},
    {When::AdminToolkit, R"([AddItem("{TargetDir}\AVADMIN.EXE","Administrator's Toolkit",,)])"},
}};

// Replaces every occurrence of name with value. The search resumes after the inserted value, so a
// value that contains name is not replaced again. For example, filling "{OsName} {OsName}" with
// name "{OsName}" and value "NT" gives "NT NT".
std::string Fill(std::string text, const std::string& name, const std::string& value) {
  for (std::size_t at = text.find(name); at != std::string::npos;
       at = text.find(name, at + value.size())) {
    text.replace(at, name.size(), value);
  }
  return text;
}

}  // namespace

std::vector<std::string> ProgramGroupCommands(std::uint8_t osKind, const std::string& osName,
                                              const std::string& targetDir, std::uint16_t flags,
                                              bool adminToolkitPresent) {
  const bool nt = osKind == kOsWindowsNt;
  std::vector<std::string> commands;
  for (const GroupRow& row : kGroupRows) {
    const bool wanted =
        row.when == When::Always || (row.when == When::OnNt && nt) ||
        (row.when == When::NotOnNt && !nt) ||
        (row.when == When::AdminToolkit && adminToolkitPresent && (flags & kFlagAdminToolkit) != 0);
    if (!wanted) continue;
    // {OsName} is filled before {TargetDir}. Each finished command is cut by Short.
    commands.push_back(
        Short(Fill(Fill(row.command, "{OsName}", osName), "{TargetDir}", targetDir)));
  }
  return commands;
}

void SendProgramGroupCommands(Session& session, DdeConversation& conversation, const std::string& targetDir) {
  // The toolkit's presence is tested on the target directory joined with "\AVADMIN.EXE".
  const bool adminToolkit = session.machine.Files().FileExists(targetDir + "\\AVADMIN.EXE");
  // With wait false, SendCommand never sets WaitingRequest itself. The inner loop only waits out a
  // waited request that was already outstanding.
  for (const std::string& command :
       ProgramGroupCommands(session.OsKind, session.OsName, targetDir,
                            session.Config.EffectiveOptions.Flags, adminToolkit)) {
    // Whether it was sent is journalled where it is handed over.
    conversation.SendCommand(command, false);
    while (conversation.WaitingRequest) session.ui.WaitForEvents(kNoWaitHandle);
  }
}

}  // namespace nox
