#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dde_wire.h"

namespace nox {

class UserInterface;

// Clipboard formats and code pages that conversations name.
inline constexpr std::uint32_t kCfText = 1;
inline constexpr std::uint16_t kCpWinAnsi = 1004;
// The time-out value that makes a transaction asynchronous.
inline constexpr std::uint32_t kTimeoutAsync = 0xFFFFFFFF;

// Handles of the client's objects; 0 is no handle.
using DdeString = std::uint32_t;
using DdeConv = std::uint32_t;
using DdeData = std::uint32_t;
using DdeTransactionId = std::uint32_t;

enum class DdeTransaction { Execute };

// What a client asks of a conversation when it connects.
struct DdeContext {
  std::uint16_t codePage = kCpWinAnsi;
};

// What the client knows of one conversation.
struct DdeConvInfo {
  std::string service;
  std::string topic;
  std::uint32_t format = 0;  // the data format the server named; 0 for none
  void* user = nullptr;
};

enum class DdeNotificationKind { TransactionComplete, Disconnect };

// One notification handed to the client's callback.
struct DdeNotification {
  DdeNotificationKind kind;
  DdeConv conv;
  DdeTransactionId transaction = 0;  // TransactionComplete only
  bool succeeded = false;            // TransactionComplete only: the server carried it out
  void* user = nullptr;              // what SetUserHandle attached to the conversation
};

// The DDE management library, client side: one instance per process. It
// finds servers through the machine's service sockets, and delivers its
// notifications on the user-interface thread whenever the program lets
// events run (the sockets of its conversations are watched by the user
// interface).
class DdeClient {
 public:
  using Callback = std::function<void(const DdeNotification&)>;

  // serviceDir: where the servers' sockets lie. connectTimeoutMs: how long a
  // connect waits for a server to answer.
  DdeClient(UserInterface& ui, std::filesystem::path serviceDir, Callback callback,
            int connectTimeoutMs = 3000);
  // Ends every conversation.
  ~DdeClient();
  DdeClient(const DdeClient&) = delete;
  DdeClient& operator=(const DdeClient&) = delete;

  DdeString CreateStringHandle(std::string_view text);
  void FreeStringHandle(DdeString handle);

  // A conversation with the server of a service on a topic; 0 when no
  // server answered or it refused, and LastError() then says why (code
  // page 1252).
  DdeConv Connect(DdeString service, DdeString topic, const DdeContext& context);
  const std::string& LastError() const { return lastError_; }
  std::optional<DdeConvInfo> QueryConvInfo(DdeConv conv) const;
  bool SetUserHandle(DdeConv conv, void* user);
  // Ends a conversation from this side; no notification follows.
  bool Disconnect(DdeConv conv);

  // A block of data in a format; 0 when it cannot be made.
  DdeData CreateDataHandle(std::string_view bytes, std::uint32_t format);
  void FreeDataHandle(DdeData handle);

  // Starts a transaction on a conversation with the data, which it takes
  // over whatever the result. Only asynchronous execute transactions
  // without an item exist here: the id of the started transaction, whose
  // completion arrives later as a notification; 0 when it cannot be started.
  DdeTransactionId ClientTransaction(DdeData data, DdeConv conv, DdeString item,
                                     DdeTransaction type, std::uint32_t timeout);

 private:
  struct Conversation {
    int fd = -1;
    DdeConvInfo info;
    dde::FrameReader reader;
  };
  struct Data {
    std::string bytes;
    std::uint32_t format = 0;
  };

  void OnReadable(DdeConv conv);
  // Forgets a conversation whose server has gone and tells the callback.
  void Lost(DdeConv conv);
  void Close(Conversation& conversation);
  std::string StringOf(DdeString handle) const;

  UserInterface& ui_;
  std::filesystem::path serviceDir_;
  Callback callback_;
  int connectTimeoutMs_;
  std::uint32_t nextHandle_ = 1;
  std::map<DdeString, std::string> strings_;
  std::map<DdeConv, Conversation> conversations_;
  std::map<DdeData, Data> data_;
  std::string lastError_;
};

}  // namespace nox
