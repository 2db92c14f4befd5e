#include "progman_server.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/dde_client.h"
#include "platform/dde_socket.h"
#include "platform/unix_socket_address.h"

namespace nox {
namespace {

constexpr const char* kService = "PROGMAN";
constexpr int kSendTimeoutMs = 2000;
// Descriptors kept free for carrying out commands (the Start Menu's files,
// the log) however many conversations are open.
constexpr long kSpareDescriptors = 8;
// How long callers wait before the listener is tried again when no
// conversation has ended to free a descriptor.
constexpr auto kHoldTime = std::chrono::seconds(1);

// True when a server answers on the socket.
bool SomeoneListens(const UnixSocketAddress& address) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool listening = ::connect(fd, address.Get(), address.Size()) == 0;
  ::close(fd);
  return listening;
}

// The descriptors this process has open; the limit when they cannot be
// counted, which is itself a sign that none is left.
long OpenDescriptors(long limit) {
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return limit;
  long count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') ++count;
  }
  ::closedir(dir);
  return count - 1;  // the listing's own
}

// Whether one more conversation leaves enough descriptors for the work.
bool RoomForAnotherConversation() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  const long soft = static_cast<long>(limit.rlim_cur);
  return OpenDescriptors(soft) + 1 + kSpareDescriptors <= soft;
}

}  // namespace

ProgmanServer::ProgmanServer(std::filesystem::path socketPath, Handlers handlers)
    : socketPath_(std::move(socketPath)), handlers_(std::move(handlers)) {}

ProgmanServer::~ProgmanServer() {
  Close();
}

bool ProgmanServer::Listen(std::string& error) {
  address_ = std::make_unique<UnixSocketAddress>(socketPath_);
  if (!address_->ok()) {
    error = "cannot listen on " + socketPath_.string() + ": " + std::strerror(address_->Error());
    return false;
  }
  if (SomeoneListens(*address_)) {
    error = "another Program Manager already serves " + socketPath_.string();
    return false;
  }
  const int dirFd = address_->DirectoryFd();
  const char* name = address_->Name().c_str();
  ::unlinkat(dirFd, name, 0);
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // Only the machine's owner may talk to its Program Manager.
  const mode_t old = ::umask(0077);
  const int bound = ::bind(listenFd_, address_->Get(), address_->Size());
  ::umask(old);
  struct stat socketFile {};
  if (bound != 0 || ::fchmodat(dirFd, name, 0600, 0) != 0 ||
      ::fstatat(dirFd, name, &socketFile, AT_SYMLINK_NOFOLLOW) != 0 || ::listen(listenFd_, 16) != 0) {
    error = "cannot listen on " + socketPath_.string() + ": " + std::strerror(errno);
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  socketDevice_ = socketFile.st_dev;
  socketInode_ = socketFile.st_ino;
  return true;
}

bool ProgmanServer::Run(int stopFd, const EndCheck& check) {
  bool ended = false;
  while (!ended) {
    if (holding_ && Clock::now() >= holdUntil_) holding_ = false;
    // A listener held back stays out of the poll, or it would wake it for
    // ever with the callers it cannot take.
    std::vector<pollfd> fds = {{stopFd, POLLIN, 0}, {holding_ ? -1 : listenFd_, POLLIN, 0},
                               {check.fd, POLLIN, 0}};
    for (const auto& [fd, client] : clients_) fds.push_back({fd, POLLIN, 0});
    int timeoutMs = check.intervalMs;
    if (holding_) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(holdUntil_ - Clock::now()).count();
      const int holdMs = static_cast<int>(std::max<long long>(left, 0));
      timeoutMs = timeoutMs < 0 ? holdMs : std::min(timeoutMs, holdMs);
    }
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Asked to end: what has arrived is still carried out, then every
    // conversation is ended.
    const bool stopping = fds[0].revents != 0;
    ended = check.ended && (fds[2].revents != 0 || (ready == 0 && check.intervalMs >= 0)) && check.ended();
    if (!stopping && !ended && (fds[1].revents & POLLIN)) Accept();
    for (std::size_t i = 3; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      auto it = clients_.find(fds[i].fd);
      if (it != clients_.end() && !Serve(it->first, it->second)) Drop(fds[i].fd, false);
    }
    if (stopping) break;
  }
  Close();
  return ended;
}

void ProgmanServer::Accept() {
  for (;;) {
    if (!RoomForAnotherConversation()) {
      HoldCallers("no descriptor left for another conversation");
      return;
    }
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        HoldCallers(std::strerror(errno));
      }
      return;
    }
    clients_[fd] = Client{};
    holdNoted_ = false;
  }
}

void ProgmanServer::HoldCallers(const std::string& why) {
  holding_ = true;
  holdUntil_ = Clock::now() + kHoldTime;
  // Said once for a run of refusals, not at every try.
  if (!holdNoted_ && handlers_.note) handlers_.note("callers wait until a conversation ends: " + why);
  holdNoted_ = true;
}

bool ProgmanServer::Serve(int fd, Client& client) {
  const bool open = dde::ReadAvailable(fd, client.reader);
  while (std::optional<dde::Message> message = client.reader.Next()) {
    if (!Handle(fd, client, *message)) return false;
  }
  if (client.reader.Broken()) {
    if (client.connected && handlers_.note)
      handlers_.note("conversation broken by a malformed message");
    return false;
  }
  if (!open && client.connected && handlers_.note)
    handlers_.note("conversation ended by the client");
  return open;
}

bool ProgmanServer::Handle(int fd, Client& client, const dde::Message& message) {
  if (const auto* connect = std::get_if<dde::Connect>(&message)) {
    if (client.connected || !SameText(connect->service, kService)) {
      dde::SendMessage(fd, dde::Refused{}, kSendTimeoutMs);
      return false;
    }
    client.connected = true;
    if (handlers_.note) handlers_.note("conversation on topic \"" + connect->topic + "\"");
    return dde::SendMessage(fd, dde::Accepted{kCfText}, kSendTimeoutMs);
  }
  if (!client.connected) return false;
  if (const auto* execute = std::get_if<dde::Execute>(&message)) {
    // The text ends at its zero byte.
    const std::string_view data(execute->data);
    const std::string_view text = data.substr(0, data.find('\0'));
    if (execute->format != kCfText && handlers_.note) {
      handlers_.note("data in format " + std::to_string(execute->format) + " refused");
    }
    const bool done = execute->format == kCfText && handlers_.execute(text);
    // A client that sent without waiting may be gone already: what it sent
    // after this command is still read and carried out, unanswered.
    if (client.replyLost) return true;
    const bool replied = done ? dde::SendMessage(fd, dde::Complete{execute->transaction}, kSendTimeoutMs)
                              : dde::SendMessage(fd, dde::Failed{execute->transaction}, kSendTimeoutMs);
    if (!replied) client.replyLost = true;
    return true;
  }
  if (std::holds_alternative<dde::Disconnect>(message)) {
    if (handlers_.note) handlers_.note("conversation ended by the client");
    return false;
  }
  return false;  // a message only a server sends
}

void ProgmanServer::Drop(int fd, bool tellClient) {
  if (tellClient) dde::SendMessage(fd, dde::Disconnect{}, 0);
  ::close(fd);
  clients_.erase(fd);
  holding_ = false;  // a descriptor is free for a caller
}

void ProgmanServer::Close() {
  std::vector<int> fds;
  for (const auto& [fd, client] : clients_) fds.push_back(fd);
  for (int fd : fds) Drop(fd, true);
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    // Only our own socket goes: another server may have taken the name.
    struct stat socketFile {};
    if (::fstatat(address_->DirectoryFd(), address_->Name().c_str(), &socketFile, AT_SYMLINK_NOFOLLOW) == 0 &&
        socketFile.st_dev == socketDevice_ && socketFile.st_ino == socketInode_) {
      ::unlinkat(address_->DirectoryFd(), address_->Name().c_str(), 0);
    }
  }
}

}  // namespace nox
