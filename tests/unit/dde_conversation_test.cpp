/*
 * Tests DdeConversation, which connects to the machine's Program Manager over a socket and starts
 * it through a ProgramStarter when nobody answers. It then sends Execute commands and journals
 * each command and each failure. ConversationRun holds one machine, scripted UI, journal and
 * session, and its RunEventsUntil lets the UI process events while replies arrive. The peer is a
 * fake server with a chosen connect behaviour, a real Program Manager peer, or a Starter that
 * records start requests and returns a chosen code. A command sent while a request is outstanding,
 * or without an open conversation, is dropped and journalled as not sent.
 */
#include "integration/dde_conversation.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "session/journal.h"
#include "session/session.h"
#include "support/built_machine.h"
#include "support/fake_dde_server.h"
#include "support/progman_peer.h"
#include "support/scripted_ui.h"

namespace nox {
namespace {

constexpr int kQuickTimeoutMs = 300;

// A run of the setup program on a fresh Windows 95 machine, with the
// journal written to a file of its own.
struct ConversationRun {
  ConversationRun() {
    journal.Open(machine.temp.path / "journal.jsonl");
    session.OsKind = kOsWindows95;
    session.OsName = "Windows 95";
  }

  // Reads the journal back, one JSON object per line.
  std::vector<std::string> JournalLines() const {
    std::ifstream in(machine.temp.path / "journal.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  const std::filesystem::path& Dir() const { return machine.machine.Dir(); }

  // Lets events run until the condition holds (or a few seconds passed).
  template <class Condition>
  bool RunEventsUntil(Condition condition) {
    // Polls every 2 ms for up to 5 seconds. The condition is checked once more at the end, so a
    // result arriving at the deadline still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      ui.ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
  }

  // Declared before session, which refers to them, so they are built first.
  test::BuiltMachine machine;
  test::ScriptedUi ui;
  Journal journal;
  Session session{machine.machine, ui, journal};
};

// Records how the conversation asks for a program to be started, and
// plays the system's answer.
struct Starter {
  std::vector<std::pair<std::string, int>> calls;
  unsigned result = 2;  // file not found
  // Runs at the start request before the result is returned, so a peer can come up as if the start
  // launched it.
  std::function<void()> effect;

  DdeConversation::ProgramStarter Bind() {
    // Records the command line and show mode of each start, and answers with result as the system
    // would.
    return [this](const std::string& line, ShowMode show) {
      calls.emplace_back(line, static_cast<int>(show));
      if (effect) effect();
      return result;
    };
  }
};

// Expected journal line for a command; sent tells whether it went to the server.
std::string JournalLine(const std::string& command, bool sent) {
  return R"({"event":"dde","command":)" + Journal::Quote(command) + R"(,"sent":)" +
         (sent ? "true" : "false") + "}";
}

TEST(DdeConversationTest, NoServerAndNoStartMeansNoConversation) {
  ConversationRun run;
  Starter starter;
  DdeConversation conv(run.session, starter.Bind(), kQuickTimeoutMs);

  // With no server and start code 2, the open fails after one start attempt.
  EXPECT_FALSE(conv.OpenConversation());
  // Program Manager is started minimised without activation, by its service
  // name and the topic.
  EXPECT_EQ(starter.calls, (std::vector<std::pair<std::string, int>>{{"PROGMAN ", 7}}));
  EXPECT_FALSE(conv.IsOpen());

  conv.DeleteOldGroup();
  EXPECT_FALSE(conv.SendCommand("[ShowGroup(\"TUVAR.GRP\",1)]", false));
  // After the cause of the failed open (below), each dropped command.
  std::vector<std::string> lines = run.JournalLines();
  ASSERT_FALSE(lines.empty());
  // Drops the line that records why the open failed.
  lines.erase(lines.begin());
  EXPECT_EQ(lines, (std::vector<std::string>{JournalLine("[DeleteGroup(\"Tu-Var for Windows 95\")]", false),
                                             JournalLine("[ShowGroup(\"TUVAR.GRP\",1)]", false)}));
}

// The user is told nothing when the open fails; the journal says why.
TEST(DdeConversationTest, AFailedOpenIsJournalledWithItsCause) {
  using Mode = test::FakeDdeServer::OnConnect;
  struct Case {
    const char* what;
    std::optional<Mode> server;
    unsigned started;
    std::string cause;
  };
  // Each cause ends with its closing quote and brace, so it must end the error value. Start code
  // 42 counts as started, so in that case the cause is the silence.
  const Case cases[] = {
      {"nobody listens and nothing starts", std::nullopt, 2,
       R"x(/run/dde/PROGMAN.sock: No such file or directory; \"PROGMAN \" could not be started (error 2)"})x"},
      {"nobody answers", Mode::Silent, 42,
       R"x("the server of PROGMAN gave no answer (waited up to 300 ms), also after starting \"PROGMAN \""})x"},
      {"the server refuses", Mode::Refuse, 2,
       R"x("the server of PROGMAN refused the conversation; \"PROGMAN \" could not be started (error 2)"})x"},
  };
  for (const Case& c : cases) {
    ConversationRun run;
    std::optional<test::FakeDdeServer> server;
    if (c.server) server.emplace(run.Dir(), "PROGMAN", *c.server);
    Starter starter;
    starter.result = c.started;
    DdeConversation conv(run.session, starter.Bind(), kQuickTimeoutMs);
    EXPECT_FALSE(conv.OpenConversation()) << c.what;
    const std::vector<std::string> lines = run.JournalLines();
    // A failed open writes exactly one journal line.
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_EQ(lines[0].rfind(R"({"event":"dde","error":)", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.cause), std::string::npos) << c.what << ": " << lines[0];
  }
}

TEST(DdeConversationTest, StartedProgramManagerAnswersTheSecondConnect) {
  ConversationRun run;
  test::ProgmanPeer peer;
  Starter starter;
  starter.result = 33;
  // The effect brings the peer up during the start, so the connect made after starting finds it.
  starter.effect = [&] { peer.Start(run.Dir()); };
  DdeConversation conv(run.session, starter.Bind(), kQuickTimeoutMs);

  ASSERT_TRUE(conv.OpenConversation());
  EXPECT_EQ(starter.calls.size(), 1u);
  EXPECT_EQ(conv.DataFormat(), kCfText);
  // Open once only.
  EXPECT_FALSE(conv.OpenConversation());
  EXPECT_TRUE(conv.IsOpen());
}

// Program Manager, started by its command line as the system does, is the
// machine's peer even where a Windows program of that name lies in the
// Windows directory and SYSTEM32, as Wine's does: that one would never
// answer.
TEST(DdeConversationTest, TheMachinesProgramManagerIsStartedByItsCommandLine) {
  for (const bool winePrograms : {false, true}) {
    SCOPED_TRACE(winePrograms ? "Wine's PROGMAN.EXE" : "as made");
    ConversationRun run;
    FileSystem& files = run.machine.machine.Files();
    if (winePrograms) {
      for (const char* path : {"C:\\windows\\PROGMAN.EXE", "C:\\windows\\system32\\progman.exe"}) {
        Result<DosFile> file = files.Create(path);
        ASSERT_TRUE(file.ok()) << path;
        ASSERT_EQ(file.value.Write("MZ\x90\0", 4), kErrorSuccess);
        ASSERT_EQ(file.value.Close(), kErrorSuccess);
      }
    }
    // The started programs find the peer among the built ones.
    ::setenv("NOXWALL_BIN", test::BuiltProgramsDir().c_str(), 1);
    // No starter is given, so the conversation starts Program Manager its own way.
    DdeConversation conv(run.session);
    const bool opened = conv.OpenConversation();
    ::unsetenv("NOXWALL_BIN");
    ASSERT_TRUE(opened);
    EXPECT_TRUE(conv.SendCommand("[CreateGroup(Started)]", true));
    // The reply arriving shows the command reached the started peer.
    EXPECT_TRUE(run.RunEventsUntil([&] { return !conv.WaitingRequest; }));

    // The peer writes its pid here; its /proc cmdline shows which program was actually started.
    std::ifstream pidFile(run.Dir() / "run" / "progman.pid");
    pid_t pid = 0;
    ASSERT_TRUE(pidFile >> pid);
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string program;
    // The first zero-terminated field of cmdline is the program path.
    std::getline(cmdline, program, '\0');
    EXPECT_EQ(std::filesystem::path(program).filename(), "noxwall-progman");
    ::kill(pid, SIGTERM);
    // Ending the peer closes the conversation, and the group it created remains as a Start Menu
    // folder.
    EXPECT_TRUE(run.RunEventsUntil([&] { return !conv.IsOpen(); }));
    EXPECT_TRUE(files.DirectoryExists("C:\\windows\\Start Menu\\Programs\\Started"));
  }
}

TEST(DdeConversationTest, ARunningProgramManagerIsNotStartedAgain) {
  ConversationRun run;
  test::ProgmanPeer peer;
  peer.Start(run.Dir());
  Starter starter;
  DdeConversation conv(run.session, starter.Bind(), kQuickTimeoutMs);
  EXPECT_TRUE(conv.OpenConversation());
  // The running peer answers the first connect, so the starter is never called.
  EXPECT_TRUE(starter.calls.empty());
}

TEST(DdeConversationTest, AServerThatNeverAnswersFailsTheOpen) {
  ConversationRun run;
  test::FakeDdeServer silent(run.Dir(), "PROGMAN", test::FakeDdeServer::OnConnect::Silent);
  Starter starter;
  starter.result = 42;  // started, but it does not help
  DdeConversation conv(run.session, starter.Bind(), kQuickTimeoutMs);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(conv.OpenConversation());
  // The 300 ms timeout keeps the failed open, including the wait after starting, well under 3
  // seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(starter.calls.size(), 1u);
  // Without a conversation, commands are refused.
  EXPECT_FALSE(conv.SendCommand("[A]", false));
}

TEST(DdeConversationTest, EachCommandIsItsTextAndOneZeroByte) {
  ConversationRun run;
  test::FakeDdeServer server(run.Dir(), "PROGMAN", test::FakeDdeServer::OnConnect::Accept);
  DdeConversation conv(run.session, Starter().Bind(), kQuickTimeoutMs);
  ASSERT_TRUE(conv.OpenConversation());

  // An empty command and one of 255 characters are sent too; each is sent with one zero byte
  // appended.
  const std::string commands[] = {R"([AddItem("C:\NOXWALL\TUVAR.EXE","NOXWALL")])", "",
                                  std::string(255, 'x')};
  for (const std::string& c : commands) EXPECT_TRUE(conv.SendCommand(c, false));
  // One Connect plus three Executes.
  ASSERT_TRUE(run.RunEventsUntil([&] { return server.Received().size() == 4; }));

  const std::vector<dde::Message> got = server.Received();
  const auto& connect = std::get<dde::Connect>(got[0]);
  EXPECT_EQ(connect.service, "PROGMAN");
  // The connect carries an empty topic and the WinAnsi code page.
  EXPECT_EQ(connect.topic, "");
  EXPECT_EQ(connect.codePage, kCpWinAnsi);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& execute = std::get<dde::Execute>(got[i + 1]);
    EXPECT_EQ(execute.data, commands[i] + std::string(1, '\0'));
    EXPECT_EQ(execute.format, kCfText);
  }
}

TEST(DdeConversationTest, TheServersDataFormatIsUsed) {
  ConversationRun run;
  // The fake server accepts with data format 13, which the conversation adopts for its Executes.
  test::FakeDdeServer server(run.Dir(), "PROGMAN", test::FakeDdeServer::OnConnect::Accept, 13);
  DdeConversation conv(run.session, Starter().Bind(), kQuickTimeoutMs);
  ASSERT_TRUE(conv.OpenConversation());
  EXPECT_EQ(conv.DataFormat(), 13u);
  ASSERT_TRUE(conv.SendCommand("[A]", false));
  ASSERT_TRUE(run.RunEventsUntil([&] { return server.Received().size() == 2; }));
  EXPECT_EQ(std::get<dde::Execute>(server.Received()[1]).format, 13u);
}

TEST(DdeConversationTest, CommandsWaitForTheOutstandingRequest) {
  ConversationRun run;
  test::FakeDdeServer server(run.Dir(), "PROGMAN", test::FakeDdeServer::OnConnect::Accept);
  DdeConversation conv(run.session, Starter().Bind(), kQuickTimeoutMs);
  ASSERT_TRUE(conv.OpenConversation());

  // True waits for the reply, which keeps WaitingRequest set until the outcome arrives.
  ASSERT_TRUE(conv.SendCommand("[First]", true));
  EXPECT_TRUE(conv.WaitingRequest);
  // Refused while the request is outstanding, and journalled as not sent.
  EXPECT_FALSE(conv.SendCommand("[Dropped]", false));
  ASSERT_TRUE(run.RunEventsUntil([&] { return server.Received().size() == 2; }));
  // The transaction id lets the reply be matched to [First].
  const DdeTransactionId id = std::get<dde::Execute>(server.Received()[1]).transaction;

  // The outcome of the request, whichever it is, ends the wait.
  server.Send(dde::Failed{id});
  ASSERT_TRUE(run.RunEventsUntil([&] { return !conv.WaitingRequest; }));
  // False sends without waiting, so WaitingRequest stays clear.
  EXPECT_TRUE(conv.SendCommand("[Next]", false));
  EXPECT_FALSE(conv.WaitingRequest);

  ASSERT_TRUE(run.RunEventsUntil([&] { return server.Received().size() == 3; }));
  // The explicit length of 7 keeps the trailing zero byte in the expected string.
  EXPECT_EQ(std::get<dde::Execute>(server.Received()[2]).data, std::string("[Next]\0", 7));
  // The refusal of the first is journalled with it.
  EXPECT_EQ(run.JournalLines(),
            (std::vector<std::string>{JournalLine("[First]", true), JournalLine("[Dropped]", false),
                                      R"({"event":"ddeReply","command":"[First]","acknowledged":false})",
                                      JournalLine("[Next]", true)}));
}

TEST(DdeConversationTest, CommandsAfterProgramManagerEndedAreDropped) {
  ConversationRun run;
  test::ProgmanPeer peer;
  peer.Start(run.Dir());
  DdeConversation conv(run.session, Starter().Bind(), kQuickTimeoutMs);
  ASSERT_TRUE(conv.OpenConversation());
  ASSERT_TRUE(conv.SendCommand("[CreateGroup(\"Kept\")]", true));
  ASSERT_TRUE(run.RunEventsUntil([&] { return !conv.WaitingRequest; }));

  EXPECT_EQ(peer.Stop(), 0);
  // Once the peer's end is noticed, later commands, DeleteOldGroup's included, are dropped and
  // journalled as not sent.
  ASSERT_TRUE(run.RunEventsUntil([&] { return !conv.IsOpen(); }));
  EXPECT_FALSE(conv.SendCommand("[CreateGroup(\"Lost\")]", false));
  conv.DeleteOldGroup();
  EXPECT_EQ(run.JournalLines().back(),
            JournalLine("[DeleteGroup(\"Tu-Var for Windows 95\")]", false));
}

TEST(DdeConversationTest, AnEndedConversationReleasesAWaitingRequest) {
  ConversationRun run;
  // Held in a unique_ptr so the server can be destroyed while the request is outstanding.
  auto server = std::make_unique<test::FakeDdeServer>(run.Dir(), "PROGMAN",
                                                      test::FakeDdeServer::OnConnect::Accept);
  DdeConversation conv(run.session, Starter().Bind(), kQuickTimeoutMs);
  ASSERT_TRUE(conv.OpenConversation());
  ASSERT_TRUE(conv.SendCommand("[Unanswered]", true));
  server.reset();
  // Otherwise a loop that waits for the request would never end.
  EXPECT_TRUE(run.RunEventsUntil([&] { return !conv.WaitingRequest && !conv.IsOpen(); }));
}

}  // namespace
}  // namespace nox
