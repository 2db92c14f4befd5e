/*
 * Checks SendProgramGroupCommands over a DDE conversation between the wizard window and a fake
 * PROGMAN server on an emulated NT machine. The test compares the execute requests the server
 * received with the expected command strings, each of which ends in one NUL byte. When no
 * conversation was opened, nothing may reach the server.
 */
#include "integration/program_group.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "session/journal.h"
#include "config/config_record.h"
#include "session/session.h"
#include "support/built_machine.h"
#include "support/fake_dde_server.h"
#include "support/scripted_ui.h"
#include "wizard/main_win.h"

namespace nox {
namespace {

// The wizard window on an NT machine whose Program Manager a test steers.
struct Sending {
  // The optionals are filled in dependency order. The machine comes first, then the session, which
  // takes the machine, ui and journal, and last the window, which takes the session.
  Sending() {
    MachineOptions options;
    options.os = "nt40";
    built.emplace(options);
    session.emplace(built->machine, ui, journal);
    session->OsKind = kOsWindowsNt;
    session->OsName = "Windows NT";
    // The admin toolkit flag lets the toolkit item be sent once its program file exists.
    session->Config.EffectiveOptions.Flags = kFlagAdminToolkit;
    win.emplace(*session);
  }

  // The data of every execute request that arrived, once `count` have.
  std::vector<std::string> Executed(test::FakeDdeServer& server, std::size_t count) {
    // Execute requests can arrive after the send returns, so this polls every 2 ms for up to 5
    // seconds. At the deadline it returns whatever arrived, even if that is short, so the caller's
    // equality check shows the difference.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<std::string> data;
    while (std::chrono::steady_clock::now() < deadline) {
      // Received() yields every message so far, so the list is rebuilt each round rather than
      // appended to.
      data.clear();
      for (const dde::Message& m : server.Received()) {
        if (const auto* e = std::get_if<dde::Execute>(&m)) data.push_back(e->data);
      }
      if (data.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return data;
  }

  std::optional<test::BuiltMachine> built;
  test::ScriptedUi ui;
  Journal journal;
  std::optional<Session> session;
  std::optional<TMainWin> win;
};

// Appends the single NUL that each execute request's data ends with.
std::string WithZero(const std::string& text) {
  return text + std::string(1, '\0');
}

TEST(ProgramGroupSendingTest, TheGroupsCommandsGoOutInOrder) {
  Sending s;
  test::FakeDdeServer server(s.built->machine.Dir(), "PROGMAN",
                             test::FakeDdeServer::OnConnect::Accept);
  ASSERT_TRUE(s.win->OpenConversation());
  // Errors are ignored here. Creating AVADMIN.EXE makes the toolkit file present, so the toolkit
  // item becomes the last command.
  IgnoreError(s.built->machine.Files().MakeDir("C:\\NOX"));
  IgnoreError(s.built->machine.Files().Create("C:\\NOX\\AVADMIN.EXE"));

  // Deleting the old group sends the DeleteGroup for the old "Tu-Var" name, which must come before
  // the new group's commands.
  s.win->DdeConv.DeleteOldGroup();
  SendProgramGroupCommands(s.win->session, s.win->DdeConv, "C:\\NOX");

  // The NOXWALL item has only two arguments and no trailing commas, unlike every other AddItem in
  // the list.
  const std::vector<std::string> expected = {
      WithZero(R"([DeleteGroup("Tu-Var for Windows NT")])"),
      WithZero(R"([CreateGroup("NOXWALL for Windows NT","TUVAR.GRP")])"),
      WithZero(R"([ShowGroup("TUVAR.GRP",1)])"),
      WithZero(R"([AddItem("C:\NOX\TUVAR.EXE","NOXWALL")])"),
      WithZero(R"([AddItem("C:\NOX\NTCHECK.EXE","NT-Check",,)])"),
      WithZero(R"([AddItem("C:\NOX\TUVAR.HLP","Help",,)])"),
      WithZero(R"([AddItem("C:\NOX\DAVEVAR.EXE","Da-Vevar",,)])"),
      WithZero(R"([AddItem("C:\NOX\AVADMIN.EXE","Administrator's Toolkit",,)])"),
  };
  EXPECT_EQ(s.Executed(server, expected.size()), expected);
  // Nothing was waited for.
  EXPECT_FALSE(s.win->DdeConv.WaitingRequest);
}

TEST(ProgramGroupSendingTest, WithoutAConversationNothingIsSent) {
  Sending s;
  // As in a network run: the conversation is never opened, though Program
  // Manager runs.
  test::FakeDdeServer server(s.built->machine.Dir(), "PROGMAN",
                             test::FakeDdeServer::OnConnect::Accept);
  s.win->DdeConv.DeleteOldGroup();
  SendProgramGroupCommands(s.win->session, s.win->DdeConv, "C:\\NOX");
  // The 50 ms wait gives any stray request time to arrive before the test checks that none did.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(server.Received().empty());
}

}  // namespace
}  // namespace nox
