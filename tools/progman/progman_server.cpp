#include "progman_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/emulated/dde/emulated_dde_client.h"
#include "platform/emulated/dde/dde_socket.h"

namespace nox {
namespace {

constexpr const char* kService = "PROGMAN";
constexpr int kSendTimeoutMs = 2000;

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  if (name.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  return true;
}

// True when a server answers on the socket.
bool SomeoneListens(const sockaddr_un& address) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool listening =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return listening;
}

}  // namespace

ProgmanServer::ProgmanServer(std::filesystem::path socketPath, Handlers handlers)
    : socketPath_(std::move(socketPath)), handlers_(std::move(handlers)) {}

ProgmanServer::~ProgmanServer() {
  Close();
}

bool ProgmanServer::Listen(std::string& error) {
  sockaddr_un address;
  if (!FillAddress(socketPath_, address)) {
    error = "the socket path is too long: " + socketPath_.string();
    return false;
  }
  if (SomeoneListens(address)) {
    error = "another Program Manager already serves " + socketPath_.string();
    return false;
  }
  ::unlink(address.sun_path);
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // Only the machine's owner may talk to its Program Manager.
  const mode_t old = ::umask(0077);
  const int bound = ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::umask(old);
  if (bound != 0 || ::chmod(address.sun_path, 0600) != 0 || ::listen(listenFd_, 16) != 0) {
    error = "cannot listen on " + socketPath_.string() + ": " + std::strerror(errno);
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  return true;
}

void ProgmanServer::Run(int stopFd) {
  for (;;) {
    std::vector<pollfd> fds = {{stopFd, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (const auto& [fd, client] : clients_) fds.push_back({fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Asked to end: what has arrived is still carried out, then every
    // conversation is ended.
    const bool stopping = fds[0].revents != 0;
    if (!stopping && (fds[1].revents & POLLIN)) Accept();
    for (std::size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      auto it = clients_.find(fds[i].fd);
      if (it != clients_.end() && !Serve(it->first, it->second)) Drop(fds[i].fd, false);
    }
    if (stopping) break;
  }
  Close();
}

void ProgmanServer::Accept() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    clients_[fd] = Client{};
  }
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
}

void ProgmanServer::Close() {
  std::vector<int> fds;
  for (const auto& [fd, client] : clients_) fds.push_back(fd);
  for (int fd : fds) Drop(fd, true);
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(socketPath_.c_str());
  }
}

}  // namespace nox
