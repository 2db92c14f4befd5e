#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dde_wire.h"

namespace nox {

class UnixSocketAddress;

// The server side of the Program Manager service: listens on the service's
// socket, accepts conversations on any topic and hands each execute
// transaction's text to the program, answering complete or failed.
class ProgmanServer {
 public:
  struct Handlers {
    // Carries out the text of one execute transaction; false: failed.
    std::function<bool(std::string_view text)> execute;
    // A conversation began or ended, or callers have to wait (for the log).
    std::function<void(const std::string& event)> note;
  };

  // What ends the service besides the stop descriptor: a descriptor that
  // becomes readable when something changed (or -1), how long to wait at
  // most between two looks (-1: no limit), and the look itself, true when
  // the service is to end.
  struct EndCheck {
    int fd = -1;
    int intervalMs = -1;
    std::function<bool()> ended;
  };

  ProgmanServer(std::filesystem::path socketPath, Handlers handlers);
  ~ProgmanServer();
  ProgmanServer(const ProgmanServer&) = delete;
  ProgmanServer& operator=(const ProgmanServer&) = delete;

  // Binds the socket (readable and writable by its owner only). A socket
  // left by a server that has gone is replaced; one that answers is not.
  bool Listen(std::string& error);
  // Serves until stopFd becomes readable or the check says the service is to
  // end, then ends every conversation. True when the check ended it.
  bool Run(int stopFd, const EndCheck& check);

 private:
  using Clock = std::chrono::steady_clock;

  struct Client {
    dde::FrameReader reader;
    bool connected = false;
    bool replyLost = false;  // a reply could not be delivered
  };

  void Accept();
  // Callers wait in the listener's queue until a conversation ends, or a
  // while has passed.
  void HoldCallers(const std::string& why);
  // false: the client is to be dropped.
  bool Serve(int fd, Client& client);
  bool Handle(int fd, Client& client, const dde::Message& message);
  void Drop(int fd, bool tellClient);
  void Close();

  std::filesystem::path socketPath_;
  Handlers handlers_;
  std::unique_ptr<UnixSocketAddress> address_;
  int listenFd_ = -1;
  dev_t socketDevice_ = 0;
  ino_t socketInode_ = 0;
  std::map<int, Client> clients_;
  bool holding_ = false;
  bool holdNoted_ = false;
  Clock::time_point holdUntil_;
};

}  // namespace nox
