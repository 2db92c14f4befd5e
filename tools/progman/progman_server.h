#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/emulated/dde/dde_wire.h"

namespace nox {

// The server side of the Program Manager service: listens on the service's
// socket, accepts conversations on any topic and hands each execute
// transaction's text to the program, answering complete or failed.
class ProgmanServer {
 public:
  struct Handlers {
    // Carries out the text of one execute transaction; false: failed.
    std::function<bool(std::string_view text)> execute;
    // A conversation began or ended (for the log).
    std::function<void(const std::string& event)> note;
  };

  ProgmanServer(std::filesystem::path socketPath, Handlers handlers);
  ~ProgmanServer();
  ProgmanServer(const ProgmanServer&) = delete;
  ProgmanServer& operator=(const ProgmanServer&) = delete;

  // Binds the socket (readable and writable by its owner only). A socket
  // left by a server that has gone is replaced; one that answers is not.
  bool Listen(std::string& error);
  // Serves until stopFd becomes readable, then ends every conversation.
  void Run(int stopFd);

 private:
  struct Client {
    dde::FrameReader reader;
    bool connected = false;
    bool replyLost = false;  // a reply could not be delivered
  };

  void Accept();
  // false: the client is to be dropped.
  bool Serve(int fd, Client& client);
  bool Handle(int fd, Client& client, const dde::Message& message);
  void Drop(int fd, bool tellClient);
  void Close();

  std::filesystem::path socketPath_;
  Handlers handlers_;
  int listenFd_ = -1;
  std::map<int, Client> clients_;
};

}  // namespace nox
