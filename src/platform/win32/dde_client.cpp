#include "platform/dde_client.h"

#include <windows.h>
#include <ddeml.h>

#include <cstdio>
#include <deque>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/win32/progman_mend.h"

namespace nox {
namespace {

// Asks the client window to hand the queued executes on.
constexpr UINT kSendQueued = WM_APP;
// How long one execute waits for the server's answer.
constexpr DWORD kExecuteTimeoutMs = 10000;
constexpr const char* kWindowClass = "NoxwallDdeClient";

static_assert(sizeof(HSZ) <= sizeof(DdeString) && sizeof(HCONV) <= sizeof(DdeConv) &&
                  sizeof(HDDEDATA) <= sizeof(DdeData),
              "DDEML's handles are handed out as they are");

HSZ ToHsz(DdeString handle) { return reinterpret_cast<HSZ>(static_cast<std::uintptr_t>(handle)); }
HCONV ToHconv(DdeConv conv) { return reinterpret_cast<HCONV>(static_cast<std::uintptr_t>(conv)); }
DdeString OfHsz(HSZ handle) { return static_cast<DdeString>(reinterpret_cast<std::uintptr_t>(handle)); }
DdeConv OfHconv(HCONV conv) { return static_cast<DdeConv>(reinterpret_cast<std::uintptr_t>(conv)); }

std::string_view TextOfBytes(const std::string& bytes) {
  return std::string_view(bytes).substr(0, bytes.find('\0'));
}

}  // namespace

// The DDE management library (DDEML), client side. Notifications reach the
// callback through this thread's window messages, whenever the program lets
// messages run.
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
struct DdeClient::Impl {
  explicit Impl(Callback callback);
  ~Impl();

  struct Execute {
    std::string bytes;              // the data as given, its zero byte included
    std::uint32_t format = kCfText;
    DdeTransactionId reportAs = 0;  // the caller's id; 0 for a ShowGroup of the mend
    bool retried = false;
  };
  struct Conversation {
    void* user = nullptr;
    win32::ShowGroupMend mend;
    std::deque<Execute> queue;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static HDDEDATA CALLBACK Dispatch(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data,
                                    ULONG_PTR data1, ULONG_PTR data2);

  DdeConv Connect(DdeString service, DdeString topic, const DdeContext& context);
  DdeTransactionId ClientTransaction(DdeData data, DdeConv conv, DdeString item, std::uint32_t timeout);
  // Hands every queued execute to its server, in order; nothing when it is
  // already doing so further up the stack.
  void SendQueued();
  // One execute, waiting for the server's answer: true when acknowledged.
  bool Transact(DdeConv conv, Execute& execute, std::uint32_t timeout, DdeString item);
  void OnDisconnect(HCONV conv);
  std::string TextOf(HSZ handle) const;

  Callback callback;
  DWORD instance = 0;
  HWND window = nullptr;
  bool sending = false;
  DdeTransactionId nextId = 1;
  std::map<DdeConv, Conversation> conversations;
  std::map<DdeData, std::pair<std::string, std::uint32_t>> data;
  std::string lastError;
};

namespace {

// DDEML's callback names no instance; a process has one client.
DdeClient::Impl* gClient = nullptr;

}  // namespace

DdeClient::Impl::Impl(Callback givenCallback) : callback(std::move(givenCallback)) {
  if (DdeInitializeA(&instance, &Impl::Dispatch, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
    throw std::runtime_error("the DDE management library cannot be initialised");
  }
  gClient = this;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = &Impl::WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);
  window = CreateWindowA(kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
}

DdeClient::Impl::~Impl() {
  // No notification reaches a client that is going.
  gClient = nullptr;
  const std::map<DdeConv, Conversation> open = std::move(conversations);
  for (const auto& [conv, conversation] : open) DdeDisconnect(ToHconv(conv));
  for (const auto& [handle, bytes] : data) DdeFreeDataHandle(reinterpret_cast<HDDEDATA>(handle));
  if (window != nullptr) DestroyWindow(window);
  DdeUninitialize(instance);
}

LRESULT CALLBACK DdeClient::Impl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kSendQueued) return DefWindowProcA(window, message, wParam, lParam);
  if (gClient != nullptr) gClient->SendQueued();
  return 0;
}

HDDEDATA CALLBACK DdeClient::Impl::Dispatch(UINT type, UINT, HCONV conv, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  if (gClient != nullptr && type == XTYP_DISCONNECT) gClient->OnDisconnect(conv);
  return nullptr;
}

std::string DdeClient::Impl::TextOf(HSZ handle) const {
  if (handle == nullptr) return {};
  char text[256] = "";
  const DWORD length = DdeQueryStringA(instance, handle, text, sizeof text, CP_WINANSI);
  return std::string(text, length < sizeof text ? length : sizeof text - 1);
}

DdeConv DdeClient::Impl::Connect(DdeString service, DdeString topic, const DdeContext& context) {
  CONVCONTEXT convContext = {};
  convContext.cb = sizeof convContext;
  convContext.iCodePage = context.codePage;
  const std::string serviceName = TextOf(ToHsz(service));
  const std::string topicName = TextOf(ToHsz(topic));
  HCONV conv = DdeConnect(instance, ToHsz(service), ToHsz(topic), &convContext);
  UINT error = conv == nullptr ? DdeGetLastError(instance) : DMLERR_NO_ERROR;
  std::string tried = "\"" + topicName + "\"";
  if (conv == nullptr && topicName.empty()) {
    HSZ named = DdeCreateStringHandleA(instance, serviceName.c_str(), CP_WINANSI);
    conv = DdeConnect(instance, ToHsz(service), named, &convContext);
    if (conv == nullptr) error = DdeGetLastError(instance);
    DdeFreeStringHandle(instance, named);
    tried += " or \"" + serviceName + "\"";
  }
  if (conv == nullptr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%X", error);
    lastError = "no server of " + serviceName + " answered on topic " + tried + " (DDEML error " + code + ")";
    return 0;
  }
  lastError.clear();
  conversations[OfHconv(conv)];
  return OfHconv(conv);
}

DdeTransactionId DdeClient::Impl::ClientTransaction(DdeData handle, DdeConv conv, DdeString item,
                                                    std::uint32_t timeout) {
  const auto given = data.find(handle);
  const auto found = conversations.find(conv);
  if (given == data.end() || found == conversations.end()) {
    if (given != data.end()) {
      DdeFreeDataHandle(reinterpret_cast<HDDEDATA>(handle));
      data.erase(given);
    }
    return 0;
  }
  Execute execute{std::move(given->second.first), given->second.second, 0, false};
  DdeFreeDataHandle(reinterpret_cast<HDDEDATA>(handle));
  data.erase(given);
  found->second.mend.Sent(TextOfBytes(execute.bytes));
  if (timeout != kTimeoutAsync) return Transact(conv, execute, timeout, item) ? 1 : 0;

  if (window == nullptr || !PostMessageA(window, kSendQueued, 0, 0)) return 0;
  execute.reportAs = nextId++;
  const DdeTransactionId id = execute.reportAs;
  found->second.queue.push_back(std::move(execute));
  return id;
}

bool DdeClient::Impl::Transact(DdeConv conv, Execute& execute, std::uint32_t timeout, DdeString item) {
  // The data handle belongs to DDEML once passed.
  HDDEDATA handle = DdeCreateDataHandle(instance, reinterpret_cast<BYTE*>(execute.bytes.data()),
                                        static_cast<DWORD>(execute.bytes.size()), 0, nullptr, execute.format, 0);
  if (handle == nullptr) return false;
  DWORD result = 0;
  return DdeClientTransaction(reinterpret_cast<BYTE*>(handle), static_cast<DWORD>(-1), ToHconv(conv), ToHsz(item),
                              0, XTYP_EXECUTE, timeout, &result) != nullptr;
}

void DdeClient::Impl::SendQueued() {
  if (sending) return;
  sending = true;
  for (;;) {
    auto found = conversations.begin();
    while (found != conversations.end() && found->second.queue.empty()) ++found;
    if (found == conversations.end()) break;
    const DdeConv conv = found->first;
    Execute next = std::move(found->second.queue.front());
    found->second.queue.pop_front();
    const bool acknowledged = Transact(conv, next, kExecuteTimeoutMs, 0);
    // The conversation may have ended while the server was asked.
    found = conversations.find(conv);
    if (found == conversations.end()) continue;
    if (!acknowledged && !next.retried && next.reportAs != 0) {
      if (const std::optional<std::string> showGroup = found->second.mend.Refused(TextOfBytes(next.bytes))) {
        // Before anything queued after it: the ShowGroup by name, then the item.
        next.retried = true;
        const std::uint32_t format = next.format;
        found->second.queue.push_front(std::move(next));
        if (!showGroup->empty()) {
          found->second.queue.push_front(Execute{*showGroup + std::string(1, '\0'), format, 0, true});
        }
        continue;
      }
    }
    if (next.reportAs != 0) {
      callback(DdeNotification{DdeNotificationKind::TransactionComplete, conv, next.reportAs, acknowledged,
                               found->second.user});
    }
  }
  sending = false;
}

void DdeClient::Impl::OnDisconnect(HCONV handle) {
  const auto found = conversations.find(OfHconv(handle));
  if (found == conversations.end()) return;
  void* user = found->second.user;
  conversations.erase(found);
  callback(DdeNotification{DdeNotificationKind::Disconnect, OfHconv(handle), 0, false, user});
}

// The client of the system's DDE: the machine and the user interface need
// not be asked, as its notifications come with the window messages that
// every wait of the Windows build lets run. A connect asks every top-level
// window at once; the system, not connectTimeoutMs, bounds it.
DdeClient::DdeClient(Machine&, UserInterface&, Callback callback, int)
    : impl_(std::make_unique<Impl>(std::move(callback))) {}

DdeClient::DdeClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DdeClient::~DdeClient() = default;

DdeString DdeClient::CreateStringHandle(std::string_view text) {
  return OfHsz(DdeCreateStringHandleA(impl_->instance, std::string(text).c_str(), CP_WINANSI));
}

void DdeClient::FreeStringHandle(DdeString handle) {
  if (handle != 0) DdeFreeStringHandle(impl_->instance, ToHsz(handle));
}

DdeConv DdeClient::Connect(DdeString service, DdeString topic, const DdeContext& context) {
  return impl_->Connect(service, topic, context);
}

const std::string& DdeClient::LastError() const { return impl_->lastError; }

std::optional<DdeConvInfo> DdeClient::QueryConvInfo(DdeConv conv) const {
  const auto found = impl_->conversations.find(conv);
  if (found == impl_->conversations.end()) return std::nullopt;
  CONVINFO info = {};
  info.cb = sizeof info;
  if (DdeQueryConvInfo(ToHconv(conv), QID_SYNC, &info) == 0) return std::nullopt;
  return DdeConvInfo{impl_->TextOf(info.hszSvcPartner), impl_->TextOf(info.hszTopic), info.wFmt, found->second.user};
}

bool DdeClient::SetUserHandle(DdeConv conv, void* user) {
  const auto found = impl_->conversations.find(conv);
  if (found == impl_->conversations.end()) return false;
  found->second.user = user;
  return true;
}

bool DdeClient::Disconnect(DdeConv conv) {
  if (impl_->conversations.erase(conv) == 0) return false;
  return DdeDisconnect(ToHconv(conv)) != FALSE;
}

DdeData DdeClient::CreateDataHandle(std::string_view bytes, std::uint32_t format) {
  // DDEML copies the bytes; the client keeps them too, to hand them to the
  // server when the execute's turn comes.
  HDDEDATA handle = DdeCreateDataHandle(impl_->instance, reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                        static_cast<DWORD>(bytes.size()), 0, nullptr, format, 0);
  if (handle == nullptr) return 0;
  const auto id = static_cast<DdeData>(reinterpret_cast<std::uintptr_t>(handle));
  impl_->data[id] = {std::string(bytes), format};
  return id;
}

void DdeClient::FreeDataHandle(DdeData handle) {
  if (impl_->data.erase(handle) > 0) DdeFreeDataHandle(reinterpret_cast<HDDEDATA>(handle));
}

DdeTransactionId DdeClient::ClientTransaction(DdeData data, DdeConv conv, DdeString item, DdeTransaction,
                                              std::uint32_t timeout) {
  return impl_->ClientTransaction(data, conv, item, timeout);
}

}  // namespace nox
