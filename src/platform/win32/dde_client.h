#pragma once

#include <windows.h>
#include <ddeml.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/progman_mend.h"

namespace nox::win32 {

inline constexpr std::uint32_t kCfText = CF_TEXT;
inline constexpr std::uint16_t kCpWinAnsi = CP_WINANSI;
inline constexpr std::uint32_t kTimeoutAsync = TIMEOUT_ASYNC;

using DdeString = HSZ;
using DdeConv = HCONV;
using DdeData = HDDEDATA;
using DdeTransactionId = DWORD;

enum class DdeTransaction { Execute };

struct DdeContext {
  std::uint16_t codePage = kCpWinAnsi;
};

struct DdeConvInfo {
  std::string service;
  std::string topic;
  std::uint32_t format = 0;  // the data format the server named; 0 for none
  void* user = nullptr;
};

enum class DdeNotificationKind { TransactionComplete, Disconnect };

struct DdeNotification {
  DdeNotificationKind kind;
  DdeConv conv;
  DdeTransactionId transaction = 0;  // TransactionComplete only
  bool succeeded = false;            // TransactionComplete only: the server carried it out
  void* user = nullptr;              // what SetUserHandle attached to the conversation
};

// The DDE management library (DDEML), client side: one instance per
// process. Notifications reach the callback through this thread's window
// messages, whenever the program lets messages run.
//
// The caller's asynchronous executes are queued and handed to the server
// one at a time from this thread's message loop, each as a synchronous
// transaction (during which DDEML keeps the windows' messages running):
// Wine's DDEML completes only the first asynchronous execute of a
// conversation. The caller gets its id at once and the completion when the
// server has answered, as with asynchronous transactions.
//
// Two mends for shells that stand in for Program Manager:
// - A connect with an empty topic that no server answers is tried once more
//   with the service's own name as topic ("PROGMAN"), the only topic some
//   shells answer.
// - An AddItem refused after a ShowGroup that named the group's file is
//   mended as ShowGroupMend says, before anything queued after it; its
//   completion is reported once, with the outcome of the second attempt.
class DdeClient {
 public:
  using Callback = std::function<void(const DdeNotification&)>;

  // Throws std::runtime_error when DDEML cannot be initialised.
  explicit DdeClient(Callback callback);
  ~DdeClient();
  DdeClient(const DdeClient&) = delete;
  DdeClient& operator=(const DdeClient&) = delete;

  DdeString CreateStringHandle(std::string_view text);
  void FreeStringHandle(DdeString handle);

  // A conversation with a service on a topic; nullptr when no server answered.
  DdeConv Connect(DdeString service, DdeString topic, const DdeContext& context);
  std::optional<DdeConvInfo> QueryConvInfo(DdeConv conv) const;
  bool SetUserHandle(DdeConv conv, void* user);
  // Ends a conversation from this side; what is queued on it is dropped and
  // no notification follows.
  bool Disconnect(DdeConv conv);

  // A block of data in a format; nullptr when it cannot be made.
  DdeData CreateDataHandle(std::string_view bytes, std::uint32_t format);
  void FreeDataHandle(DdeData handle);

  // An execute transaction with the data, which it takes over whatever the
  // result. Asynchronous (kTimeoutAsync): the id whose completion arrives
  // later as a notification. Otherwise it waits up to `timeout` ms and gives
  // 1 when the server carried it out. 0 when it could not be started.
  DdeTransactionId ClientTransaction(DdeData data, DdeConv conv, DdeString item, DdeTransaction type,
                                     std::uint32_t timeout);

  // The last DDEML error of this instance (DMLERR_*).
  unsigned LastError() const;

 private:
  struct Execute {
    std::string bytes;              // the data as given, its zero byte included
    std::uint32_t format = kCfText;
    DdeTransactionId reportAs = 0;  // the caller's id; 0 for a ShowGroup of the mend
    bool retried = false;
  };
  struct Conversation {
    void* user = nullptr;
    ShowGroupMend mend;
    std::deque<Execute> queue;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static HDDEDATA CALLBACK Dispatch(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                    ULONG_PTR data1, ULONG_PTR data2);
  // Hands every queued execute to its server, in order; nothing when it is
  // already doing so further up the stack.
  void SendQueued();
  // One execute, waiting for the server's answer: true when acknowledged.
  bool Transact(DdeConv conv, Execute& execute, std::uint32_t timeout, DdeString item);
  void OnDisconnect(DdeConv conv);
  std::string TextOf(HSZ handle) const;

  Callback callback_;
  DWORD instance_ = 0;
  HWND window_ = nullptr;
  bool sending_ = false;
  DdeTransactionId nextId_ = 1;
  std::map<DdeConv, Conversation> conversations_;
  std::map<DdeData, std::pair<std::string, std::uint32_t>> data_;
};

}  // namespace nox::win32
