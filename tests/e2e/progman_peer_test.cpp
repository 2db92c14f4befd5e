// The machine's Program Manager peer, started and ended by the machine tool,
// as the setup program's conversation meets it.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "integration/program_group.h"
#include "platform/dde_client.h"
#include "platform/dde_socket.h"
#include "platform/user_interface.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

fs::path Bin(const char* tool) {
  const char* build = std::getenv("NOX_BUILD_DIR");
  return fs::path(build ? build : "build/dev") / "bin" / tool;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a command line; its exit code and what it printed.
std::pair<int, std::string> Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  std::array<char, 4096> block{};
  for (std::size_t n; (n = fread(block.data(), 1, block.size(), pipe)) > 0;)
    out.append(block.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Events are the watched descriptors only: enough for a DDE client.
class PollUi : public UserInterface {
 public:
  Button ShowMessage(MessageKind, const std::string&, const std::string& text,
                     const std::vector<Button>&) override {
    ADD_FAILURE() << "unexpected message: " << text;
    return Button::Close;
  }
  void ProcessEvents() override { Dispatch(0); }
  void WaitForEvents(int) override { Dispatch(-1); }
  void WatchDescriptor(int fd, std::function<void()> onReadable) override {
    watched_[fd] = std::move(onReadable);
  }
  void UnwatchDescriptor(int fd) override { watched_.erase(fd); }
  void RestoreApplication() override {}
  [[noreturn]] void EndProgram() override { std::abort(); }

 private:
  void Dispatch(int timeoutMs) {
    std::vector<pollfd> fds;
    for (const auto& [fd, callback] : watched_) fds.push_back({fd, POLLIN, 0});
    if (fds.empty() || ::poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
    for (const pollfd& p : fds) {
      auto it = watched_.find(p.fd);
      if (p.revents && it != watched_.end()) it->second();
    }
  }
  std::map<int, std::function<void()>> watched_;
};

struct PeerRun : ::testing::Test {
  fs::path temp;
  fs::path machine;

  PeerRun() {
    std::string templ = (fs::temp_directory_path() / "nox-progman-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp");
    temp = templ;
    machine = temp / "machine";
  }
  ~PeerRun() override {
    Tool("progman", "stop");
    fs::remove_all(temp);
  }

  std::pair<int, std::string> Tool(const std::string& command, const std::string& args = "",
                                   const std::string& options = "") {
    return Shell("'" + Bin("noxwall-machine").string() + "' " + command + " '" + machine.string() +
                 "' " + args + " " + options);
  }

  // Sends commands on one conversation, each waited for; their outcomes.
  std::vector<bool> Send(const std::vector<std::string>& commands) {
    PollUi ui;
    std::map<DdeTransactionId, bool> outcomes;
    DdeClient client(ui, dde::ServiceDirectory(machine), [&](const DdeNotification& n) {
      if (n.kind == DdeNotificationKind::TransactionComplete) outcomes[n.transaction] = n.succeeded;
    });
    const DdeConv conv = client.Connect(client.CreateStringHandle("PROGMAN"),
                                        client.CreateStringHandle(""), DdeContext{});
    EXPECT_NE(conv, 0u);
    std::vector<bool> results;
    for (const std::string& c : commands) {
      const DdeData data =
          client.CreateDataHandle(std::string_view(c.c_str(), c.size() + 1), kCfText);
      const DdeTransactionId id =
          client.ClientTransaction(data, conv, 0, DdeTransaction::Execute, kTimeoutAsync);
      EXPECT_NE(id, 0u);
      while (!outcomes.count(id)) ui.WaitForEvents(-1);
      results.push_back(outcomes[id]);
    }
    return results;
  }
};

TEST_F(PeerRun, MakesTheSuitesGroupAndLogsEveryCommand) {
  ASSERT_EQ(Tool("create", "", "--os nt40").first, 0);
  const auto started = Tool("progman", "start");
  ASSERT_EQ(started.first, 0) << started.second;
  // Only the machine's owner reaches its Program Manager.
  EXPECT_EQ(fs::status(dde::ServiceSocket(dde::ServiceDirectory(machine), "PROGMAN")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);

  std::vector<std::string> commands = {R"([DeleteGroup("Tu-Var for Windows NT")])"};
  for (const std::string& c : ProgramGroupCommands(4, "Windows NT", "C:\\NOXWALL", 0, false))
    commands.push_back(c);
  commands.push_back("[AddItem(C:\\NOXWALL\\X.EXE,X][ShowGroup(G,1)]");
  const std::vector<bool> outcomes = Send(commands);
  EXPECT_EQ(outcomes, (std::vector<bool>{false, true, true, true, true, true, true, false}));

  const auto stopped = Tool("progman", "stop");
  EXPECT_EQ(stopped.first, 0) << stopped.second;
  EXPECT_FALSE(fs::exists(machine / "run" / "progman.pid"));
  EXPECT_FALSE(fs::exists(dde::ServiceSocket(dde::ServiceDirectory(machine), "PROGMAN")));

  const fs::path group =
      machine / "drive_c/windows/Profiles/All Users/Start Menu/Programs/NOXWALL for Windows NT";
  for (const char* item : {"NOXWALL", "NT-Check", "Help", "Da-Vevar"}) {
    const fs::path link = group / (std::string(item) + ".lnk");
    ASSERT_TRUE(fs::exists(link)) << item;
    const auto info = Shell("lnkinfo '" + link.string() + "'");
    if (info.second.find("not found") != std::string::npos) continue;  // lnkinfo not installed
    EXPECT_NE(info.second.find("Description\t\t\t: " + std::string(item)), std::string::npos)
        << info.second;
    EXPECT_NE(info.second.find("Local path\t\t\t: C:\\NOXWALL\\"), std::string::npos)
        << info.second;
  }

  const std::string log = Slurp(machine / "logs" / "progman.log");
  EXPECT_NE(log.find(R"([DeleteGroup("Tu-Var for Windows NT")] -> failed: no such group)"),
            std::string::npos);
  EXPECT_NE(log.find(R"([CreateGroup("NOXWALL for Windows NT","TUVAR.GRP")] -> ok)"),
            std::string::npos);
  EXPECT_NE(log.find(R"([AddItem("C:\NOXWALL\DAVEVAR.EXE","Da-Vevar",,)] -> ok)"),
            std::string::npos);
  EXPECT_NE(
      log.find(
          "[AddItem(C:\\NOXWALL\\X.EXE,X][ShowGroup(G,1)] -> failed: unexpected character at 27"),
      std::string::npos)
      << log;
}

TEST_F(PeerRun, CommandsOfAClientThatHasLeftAreStillCarriedOut) {
  ASSERT_EQ(Tool("create").first, 0);
  ASSERT_EQ(Tool("progman", "start").first, 0);
  std::ifstream pidFile(machine / "run" / "progman.pid");
  pid_t peer = 0;
  ASSERT_TRUE(pidFile >> peer);
  {
    PollUi ui;
    DdeClient client(ui, dde::ServiceDirectory(machine), [](const DdeNotification&) {});
    const DdeConv conv = client.Connect(client.CreateStringHandle("PROGMAN"),
                                        client.CreateStringHandle(""), DdeContext{});
    ASSERT_NE(conv, 0u);
    // The peer is held while the client sends without waiting and leaves,
    // so no reply can reach the client any more.
    ASSERT_EQ(::kill(peer, SIGSTOP), 0);
    for (const char* c : {"[CreateGroup(Left)]", "[AddItem(C:\\A.EXE,A)]", "[AddItem(C:\\B.EXE,B)]"}) {
      const DdeData data = client.CreateDataHandle(std::string_view(c, std::strlen(c) + 1), kCfText);
      EXPECT_NE(client.ClientTransaction(data, conv, 0, DdeTransaction::Execute, kTimeoutAsync), 0u);
    }
    client.Disconnect(conv);
  }
  ASSERT_EQ(::kill(peer, SIGCONT), 0);
  EXPECT_EQ(Tool("progman", "stop").first, 0);
  const fs::path group = machine / "drive_c/windows/Start Menu/Programs/Left";
  EXPECT_TRUE(fs::exists(group / "A.lnk"));
  EXPECT_TRUE(fs::exists(group / "B.lnk")) << Slurp(machine / "logs" / "progman.log");
}

TEST_F(PeerRun, TheStandInStartsThePeerOfItsMachine) {
  ASSERT_EQ(Tool("create").first, 0);
  const fs::path standIn = machine / "drive_c/windows/PROGMAN.EXE";
  ASSERT_TRUE(fs::exists(standIn));
  // Started as the runner starts it: in the background, told where things are.
  const std::string command = "NOXWALL_BIN='" + Bin("").string() + "' NOXWALL_MACHINE='" +
                              machine.string() + "' '" + standIn.string() + "' >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Whoever started it, the machine tool ends it.
  for (int i = 0; i < 200 && !fs::exists(machine / "run" / "progman.pid"); ++i) {
    ::poll(nullptr, 0, 10);
  }
  EXPECT_EQ(Send({"[CreateGroup(Started)]"}), std::vector<bool>{true});
  EXPECT_EQ(Tool("progman", "stop").first, 0);
  EXPECT_TRUE(fs::is_directory(machine / "drive_c/windows/Start Menu/Programs/Started"));
}

TEST_F(PeerRun, ToolRefusesWhatItCannotDo) {
  EXPECT_EQ(Tool("progman", "start").first, 1);  // no machine there yet
  ASSERT_EQ(Tool("create").first, 0);
  EXPECT_EQ(Tool("progman", "restart").first, 2);
  EXPECT_EQ(Tool("progman", "stop").first, 0);  // nothing to end is no error
  ASSERT_EQ(Tool("progman", "start").first, 0);
  EXPECT_NE(Tool("progman", "start").second.find("already runs"), std::string::npos);
  const auto help = Shell("'" + Bin("noxwall-progman").string() + "' --help");
  EXPECT_EQ(help.first, 0);
  EXPECT_NE(help.second.find("--machine DIR"), std::string::npos);
}

}  // namespace
}  // namespace nox
