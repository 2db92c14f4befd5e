#include "platform/win32/dde_client.h"

#include <stdexcept>
#include <utility>

namespace nox::win32 {
namespace {

DdeClient* gClient = nullptr;

// Asks the client window to hand the queued executes on.
constexpr UINT kSendQueued = WM_APP;
// How long one execute waits for the server's answer.
constexpr DWORD kExecuteTimeoutMs = 10000;
constexpr const char* kWindowClass = "NoxwallDdeClient";

std::string_view TextOfBytes(const std::string& bytes) {
  return std::string_view(bytes).substr(0, bytes.find('\0'));
}

}  // namespace

DdeClient::DdeClient(Callback callback) : callback_(std::move(callback)) {
  if (DdeInitializeA(&instance_, &DdeClient::Dispatch, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
    throw std::runtime_error("the DDE management library cannot be initialised");
  }
  gClient = this;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = &DdeClient::WindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);
  window_ = CreateWindowA(kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
}

DdeClient::~DdeClient() {
  gClient = nullptr;
  if (window_ != nullptr) DestroyWindow(window_);
  DdeUninitialize(instance_);
}

LRESULT CALLBACK DdeClient::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kSendQueued) return DefWindowProcA(window, message, wParam, lParam);
  if (gClient != nullptr) gClient->SendQueued();
  return 0;
}

DdeString DdeClient::CreateStringHandle(std::string_view text) {
  return DdeCreateStringHandleA(instance_, std::string(text).c_str(), CP_WINANSI);
}

void DdeClient::FreeStringHandle(DdeString handle) {
  if (handle != nullptr) DdeFreeStringHandle(instance_, handle);
}

DdeConv DdeClient::Connect(DdeString service, DdeString topic, const DdeContext& context) {
  CONVCONTEXT convContext = {};
  convContext.cb = sizeof convContext;
  convContext.iCodePage = context.codePage;
  DdeConv conv = DdeConnect(instance_, service, topic, &convContext);
  if (conv == nullptr && TextOf(topic).empty()) {
    DdeString named = CreateStringHandle(TextOf(service));
    conv = DdeConnect(instance_, service, named, &convContext);
    FreeStringHandle(named);
  }
  if (conv != nullptr) conversations_[conv];
  return conv;
}

std::optional<DdeConvInfo> DdeClient::QueryConvInfo(DdeConv conv) const {
  const auto found = conversations_.find(conv);
  if (found == conversations_.end()) return std::nullopt;
  CONVINFO info = {};
  info.cb = sizeof info;
  if (DdeQueryConvInfo(conv, QID_SYNC, &info) == 0) return std::nullopt;
  return DdeConvInfo{TextOf(info.hszSvcPartner), TextOf(info.hszTopic), info.wFmt, found->second.user};
}

bool DdeClient::SetUserHandle(DdeConv conv, void* user) {
  const auto found = conversations_.find(conv);
  if (found == conversations_.end()) return false;
  found->second.user = user;
  return true;
}

bool DdeClient::Disconnect(DdeConv conv) {
  if (conversations_.erase(conv) == 0) return false;
  return DdeDisconnect(conv) != FALSE;
}

DdeData DdeClient::CreateDataHandle(std::string_view bytes, std::uint32_t format) {
  // DDEML copies the bytes; the client keeps them too, to hand them to the
  // server when the execute's turn comes.
  DdeData data = DdeCreateDataHandle(instance_, reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                     static_cast<DWORD>(bytes.size()), 0, nullptr, format, 0);
  if (data != nullptr) data_[data] = {std::string(bytes), format};
  return data;
}

void DdeClient::FreeDataHandle(DdeData handle) {
  if (data_.erase(handle) > 0) DdeFreeDataHandle(handle);
}

DdeTransactionId DdeClient::ClientTransaction(DdeData data, DdeConv conv, DdeString item, DdeTransaction,
                                              std::uint32_t timeout) {
  const auto given = data_.find(data);
  const auto found = conversations_.find(conv);
  if (given == data_.end() || found == conversations_.end()) {
    FreeDataHandle(data);
    return 0;
  }
  Execute execute{std::move(given->second.first), given->second.second, 0, false};
  FreeDataHandle(data);
  found->second.mend.Sent(TextOfBytes(execute.bytes));
  if (timeout != kTimeoutAsync) return Transact(conv, execute, timeout, item) ? 1 : 0;

  if (window_ == nullptr || !PostMessageA(window_, kSendQueued, 0, 0)) return 0;
  execute.reportAs = nextId_++;
  const DdeTransactionId id = execute.reportAs;
  found->second.queue.push_back(std::move(execute));
  return id;
}

unsigned DdeClient::LastError() const { return DdeGetLastError(instance_); }

bool DdeClient::Transact(DdeConv conv, Execute& execute, std::uint32_t timeout, DdeString item) {
  // The data handle belongs to DDEML once passed.
  HDDEDATA data = DdeCreateDataHandle(instance_, reinterpret_cast<BYTE*>(execute.bytes.data()),
                                      static_cast<DWORD>(execute.bytes.size()), 0, nullptr, execute.format, 0);
  if (data == nullptr) return false;
  DWORD result = 0;
  return DdeClientTransaction(reinterpret_cast<BYTE*>(data), static_cast<DWORD>(-1), conv, item, 0, XTYP_EXECUTE,
                              timeout, &result) != nullptr;
}

void DdeClient::SendQueued() {
  if (sending_) return;
  sending_ = true;
  for (;;) {
    auto found = conversations_.begin();
    while (found != conversations_.end() && found->second.queue.empty()) ++found;
    if (found == conversations_.end()) break;
    const DdeConv conv = found->first;
    Execute next = std::move(found->second.queue.front());
    found->second.queue.pop_front();
    const bool acknowledged = Transact(conv, next, kExecuteTimeoutMs, nullptr);
    // The conversation may have ended while the server was asked.
    found = conversations_.find(conv);
    if (found == conversations_.end()) continue;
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
      callback_(DdeNotification{DdeNotificationKind::TransactionComplete, conv, next.reportAs, acknowledged,
                                found->second.user});
    }
  }
  sending_ = false;
}

void DdeClient::OnDisconnect(DdeConv conv) {
  const auto found = conversations_.find(conv);
  if (found == conversations_.end()) return;
  void* user = found->second.user;
  conversations_.erase(found);
  callback_(DdeNotification{DdeNotificationKind::Disconnect, conv, 0, false, user});
}

std::string DdeClient::TextOf(HSZ handle) const {
  if (handle == nullptr) return {};
  char text[256] = "";
  const DWORD length = DdeQueryStringA(instance_, handle, text, sizeof text, CP_WINANSI);
  return std::string(text, length < sizeof text ? length : sizeof text - 1);
}

HDDEDATA CALLBACK DdeClient::Dispatch(UINT type, UINT, HCONV conv, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  if (gClient == nullptr) return nullptr;
  switch (type) {
    case XTYP_DISCONNECT:
      gClient->OnDisconnect(conv);
      break;
    default:
      break;
  }
  return nullptr;
}

}  // namespace nox::win32
