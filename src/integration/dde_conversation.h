#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/dde_client.h"
#include "platform/shell_execute.h"

namespace nox {

struct Session;

// The wizard window's conversation with Program Manager (service PROGMAN,
// empty topic), through which the program group is made. It is opened only
// by OpenConversation; every command handed to it while it is not open is
// dropped without a word.
class DdeConversation {
 public:
  // Starts a program by its command line in a show mode, as the system's
  // start by command line does; 32 or more when the program was started.
  using ProgramStarter = std::function<unsigned(const std::string& commandLine, ShowMode showCommand)>;

  // The process's DDE client is set up here, once, with the machine's
  // service sockets. Without a starter, the system's start by command line
  // is used.
  explicit DdeConversation(Session& session, ProgramStarter starter = nullptr,
                           int connectTimeoutMs = 3000);
  DdeConversation(const DdeConversation&) = delete;
  DdeConversation& operator=(const DdeConversation&) = delete;

  // Connects to Program Manager, starting it when no server answers. False
  // when that fails, and when a conversation is already open.
  bool OpenConversation();
  // Hands one command to Program Manager as an asynchronous execute request;
  // false when it was dropped. Program Manager's reply, when it comes while
  // events run, is journalled with the command; nothing else heeds it.
  bool SendCommand(const std::string& text, bool wait);
  // Deletes the group of the former product name.
  void DeleteOldGroup();

  bool IsOpen() const { return conv_ != 0; }
  std::uint32_t DataFormat() const { return format_; }

  // Set while an execute request sent with waiting is outstanding.
  bool WaitingRequest = false;

 private:
  static void Callback(const DdeNotification& notification);
  void OnNotification(const DdeNotification& notification);
  DdeConv Connect();

  Session& session_;
  ProgramStarter starter_;
  DdeClient client_;
  DdeString service_ = 0;
  DdeString topic_ = 0;
  DdeConv conv_ = 0;
  std::uint32_t format_ = kCfText;
  // The commands sent whose reply has not come yet.
  std::map<DdeTransactionId, std::string> unanswered_;
};

}  // namespace nox
