// The machine's Program Manager peer, started and ended by the machine tool,
// as the setup program's conversation meets it.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <functional>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "integration/program_group.h"
#include "platform/emulated/dde/emulated_dde_client.h"
#include "platform/emulated/dde/dde_socket.h"
#include "platform/emulated/shell/unix_socket_address.h"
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
  void WaitForEvents(WaitHandle) override { Dispatch(-1); }
  void Watch(WaitHandle handle, std::function<void()> onReadable) override {
    watched_[static_cast<int>(handle.value)] = std::move(onReadable);
  }
  void Unwatch(WaitHandle handle) override { watched_.erase(static_cast<int>(handle.value)); }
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

// Waits for a condition, looking every few milliseconds; false when it
// still does not hold after ten seconds.
bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A process's state letter and the processor time it has used, in ticks.
struct ProcessStat {
  char state = '?';
  long long ticks = 0;
};

ProcessStat StatOf(pid_t pid) {
  const std::string text = Slurp("/proc/" + std::to_string(pid) + "/stat");
  ProcessStat stat;
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return stat;
  // After the name: state, then utime and stime as the 12th and 13th fields.
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  for (int i = 1; fields >> field; ++i) {
    if (i == 1) stat.state = field[0];
    if (i == 12 || i == 13) stat.ticks += std::stoll(field);
  }
  return stat;
}

// A caller that asks the peer for a conversation without waiting for the
// answer; -1 when it cannot even call.
int Call(const fs::path& machine) {
  const UnixSocketAddress address(dde::ServiceSocket(dde::ServiceDirectory(machine), "PROGMAN"));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (!address.ok() || ::connect(fd, address.Get(), address.Size()) != 0 ||
      !dde::SendMessage(fd, dde::Connect{kCpWinAnsi, "PROGMAN", ""}, 1000)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the peer took a call, waiting at most timeoutMs for its answer.
bool Accepted(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) != 1) return false;
  dde::FrameReader reader;
  dde::ReadAvailable(fd, reader);
  const std::optional<dde::Message> answer = reader.Next();
  return answer && std::holds_alternative<dde::Accepted>(*answer);
}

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

  pid_t PeerPid() {
    std::ifstream pidFile(machine / "run" / "progman.pid");
    pid_t pid = 0;
    pidFile >> pid;
    return pid;
  }

  // Sends commands on one conversation, each waited for; their outcomes.
  std::vector<bool> Send(const std::vector<std::string>& commands) {
    PollUi ui;
    std::map<DdeTransactionId, bool> outcomes;
    DdeClient client = MakeDdeClient(ui, dde::ServiceDirectory(machine), [&](const DdeNotification& n) {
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
      while (!outcomes.count(id)) ui.WaitForEvents(kNoWaitHandle);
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
    DdeClient client = MakeDdeClient(ui, dde::ServiceDirectory(machine), [](const DdeNotification&) {});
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

// Once the descriptors run short, callers wait in the queue while the peer
// sleeps; the conversations it has go on, and a caller is taken as soon as
// one of them ends.
TEST_F(PeerRun, OutOfDescriptorsCallersWaitWhileThePeerSleeps) {
  ASSERT_EQ(Tool("create").first, 0);
  ASSERT_EQ(Tool("progman", "start").first, 0);
  const pid_t peer = PeerPid();
  ASSERT_GT(peer, 0);
  PollUi ui;
  std::map<DdeTransactionId, bool> outcomes;
  DdeClient client = MakeDdeClient(ui, dde::ServiceDirectory(machine), [&](const DdeNotification& n) {
    if (n.kind == DdeNotificationKind::TransactionComplete) outcomes[n.transaction] = n.succeeded;
  });
  const DdeConv conv = client.Connect(client.CreateStringHandle("PROGMAN"), client.CreateStringHandle(""),
                                      DdeContext{});
  ASSERT_NE(conv, 0u);
  auto carry = [&](const std::string& command) {
    const DdeData data = client.CreateDataHandle(std::string_view(command.c_str(), command.size() + 1), kCfText);
    const DdeTransactionId id = client.ClientTransaction(data, conv, 0, DdeTransaction::Execute, kTimeoutAsync);
    while (id != 0 && !outcomes.count(id)) ui.WaitForEvents(kNoWaitHandle);
    return id != 0 && outcomes[id];
  };
  // Whatever the peer opens on its first command stays open.
  ASSERT_TRUE(carry("[CreateGroup(Warm)]"));

  // A dozen descriptors more than it has now.
  std::size_t open = 0;
  for ([[maybe_unused]] const auto& fd : fs::directory_iterator("/proc/" + std::to_string(peer) + "/fd")) ++open;
  const rlimit limit{open + 12, open + 12};
  ASSERT_EQ(::prlimit(peer, RLIMIT_NOFILE, &limit, nullptr), 0);
  // Callers until one is told to wait: each is either answered or noted in
  // the log as waiting.
  std::vector<int> taken;
  int waiting = -1;
  while (waiting < 0 && taken.size() < 40) {
    const int caller = Call(machine);
    ASSERT_GE(caller, 0);
    bool answered = false;
    ASSERT_TRUE(Eventually([&] {
      answered = Accepted(caller, 0);
      return answered || Slurp(machine / "logs" / "progman.log").find("callers wait") != std::string::npos;
    })) << "caller " << taken.size() + 1 << " is neither answered nor told to wait";
    if (answered) {
      taken.push_back(caller);
    } else {
      waiting = caller;
    }
  }
  ASSERT_GE(waiting, 0) << "every caller was taken";

  // Asleep in its wait, not trying the queue again and again.
  EXPECT_TRUE(Eventually([&] { return StatOf(peer).state == 'S'; })) << "state " << StatOf(peer).state;
  const long long before = StatOf(peer).ticks;
  EXPECT_TRUE(carry("[CreateGroup(Kept)]"));
  EXPECT_TRUE(Eventually([&] { return StatOf(peer).state == 'S'; }));
  EXPECT_LT(StatOf(peer).ticks - before, 50);
  EXPECT_TRUE(fs::is_directory(machine / "drive_c/windows/Start Menu/Programs/Kept"));

  client.Disconnect(conv);
  EXPECT_TRUE(Accepted(waiting, 10000));
  for (int fd : taken) ::close(fd);
  ::close(waiting);
}

// Nobody could reach the peer of a machine that is gone: it ends by itself.
TEST_F(PeerRun, EndsByItselfOnceItsMachineIsGone) {
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"the machine deleted", [&] { fs::remove_all(machine); }},
      {"the machine moved away", [&] { fs::rename(machine, temp / "moved"); }},
      {"its run directory deleted", [&] { fs::remove_all(machine / "run"); }},
  };
  for (const auto& [what, removal] : ways) {
    fs::remove_all(temp / "moved");
    fs::remove_all(machine);
    ASSERT_EQ(Tool("create").first, 0);
    ASSERT_EQ(Tool("progman", "start").first, 0);
    const int peer = static_cast<int>(::syscall(SYS_pidfd_open, PeerPid(), 0));
    ASSERT_GE(peer, 0) << what;
    removal();
    pollfd ended{peer, POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 10000), 1) << what;
    if (ended.revents == 0) ::syscall(SYS_pidfd_send_signal, peer, SIGKILL, nullptr, 0);
    ::close(peer);
  }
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
