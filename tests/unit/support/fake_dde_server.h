#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/dde_socket.h"
#include "platform/dde_wire.h"
#include "platform/unix_socket_address.h"

namespace nox::test {

// A DDE server for one service that a test steers: it records every
// message that arrives, answers connects as told (or not at all), and holds back the
// outcome of execute transactions until the test releases them.
class FakeDdeServer {
 public:
  enum class OnConnect { Accept, Silent, Refuse };

  FakeDdeServer(const std::filesystem::path& machineDir, const char* service, OnConnect mode,
                std::uint32_t format = 1)
      : mode_(mode), format_(format) {
    const std::filesystem::path dir = dde::ServiceDirectory(machineDir);
    std::filesystem::create_directories(dir);
    const std::string path = dde::ServiceSocket(dir, service).string();
    const UnixSocketAddress address(path);
    listen_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (!address.ok() || ::bind(listen_, address.Get(), address.Size()) != 0 ||
        ::listen(listen_, 4) != 0) {
      throw std::runtime_error("cannot listen on " + path);
    }
    // A silent server never even takes the call: the caller waits in its queue.
    if (mode_ != OnConnect::Silent) thread_ = std::thread([this] { Serve(); });
  }

  ~FakeDdeServer() {
    ::shutdown(listen_, SHUT_RDWR);
    if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listen_);
    if (client_ >= 0) ::close(client_);
  }

  std::vector<dde::Message> Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

  // Sends a message to the connected client.
  void Send(const dde::Message& message) { dde::SendMessage(client_, message, 1000); }

 private:
  void Serve() {
    client_ = ::accept(listen_, nullptr, nullptr);
    if (client_ < 0) return;
    dde::FrameReader reader;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      reader.Append(std::string_view(buffer, static_cast<std::size_t>(n)));
      while (std::optional<dde::Message> message = reader.Next()) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          received_.push_back(*message);
        }
        if (!std::holds_alternative<dde::Connect>(*message)) continue;
        if (mode_ == OnConnect::Refuse) {
          Send(dde::Refused{});
        } else {
          Send(dde::Accepted{format_});
        }
      }
    }
  }

  OnConnect mode_;
  std::uint32_t format_;
  int listen_ = -1;
  std::atomic<int> client_{-1};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<dde::Message> received_;
};

}  // namespace nox::test
