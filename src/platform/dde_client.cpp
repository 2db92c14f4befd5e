/*
 * Implements the client side of the DDE conversation protocol over Unix stream sockets, one socket
 * per conversation. String, data, conversation and transaction handles all come from the one
 * counter nextHandle_. Connect finds the service's socket, sends a Connect frame and waits, up to
 * the time-out, for an Accepted answer. Only then does it register the conversation and ask the
 * user interface to watch its socket. From then on, OnReadable turns Complete and Failed frames
 * into notifications, and turns a Disconnect frame, the end of the stream or a broken frame into
 * Lost, which forgets the conversation and notifies. ClientTransaction consumes a data handle and
 * sends it as one Execute frame, whose outcome returns later through OnReadable.
 */
#include "platform/dde_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/dde_socket.h"
#include "platform/unix_socket_address.h"
#include "platform/user_interface.h"

namespace nox {
namespace {

using Clock = std::chrono::steady_clock;

// A socket connected to the server of a service, or -1 when none listens
// (errno says why).
int ConnectSocket(const std::filesystem::path& path) {
  // A path the address cannot hold reports its error through errno, so the caller's strerror text
  // still says why.
  const UnixSocketAddress address(path);
  if (!address.ok()) {
    errno = address.Error();
    return -1;
  }
  // Non-blocking, so that neither connecting nor reading waits past the caller's deadline;
  // close-on-exec keeps the socket out of child processes.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A server whose queue of callers is full answers nobody in time either.
  if (::connect(fd, address.Get(), address.Size()) != 0) {
    // close may overwrite errno, so the connect error is saved and restored as the reported
    // reason.
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// The server's answer to a connect, waiting until the deadline.
std::optional<dde::Message> AwaitAnswer(int fd, dde::FrameReader& reader,
                                        Clock::time_point deadline) {
  // First take any frame the reader already holds, then poll for the time left and read more; e.g.
  // with 3000 ms allowed and 1200 ms spent, poll waits at most 1800 ms.
  for (;;) {
    if (std::optional<dde::Message> message = reader.Next()) return message;
    // A reader holding malformed bytes can never yield a frame, so waiting longer cannot help.
    if (reader.Broken()) return std::nullopt;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    // A signal interrupting poll restarts the wait with the remaining time recomputed instead of
    // failing the connect.
    if (ready < 0 && errno == EINTR) continue;
    // Zero means the deadline passed with nothing to read.
    if (ready <= 0) return std::nullopt;
    // At the end of the stream only what arrived before it counts.
    if (!dde::ReadAvailable(fd, reader)) return reader.Next();
  }
}

}  // namespace

DdeClient::DdeClient(UserInterface& ui, std::filesystem::path serviceDir, Callback callback,
                     int connectTimeoutMs)
    : ui_(ui),
      serviceDir_(std::move(serviceDir)),
      callback_(std::move(callback)),
      connectTimeoutMs_(connectTimeoutMs) {}

// Each remaining conversation gets a Disconnect frame with a time-out of 0 before its socket
// closes; unlike Lost, no callback runs.
DdeClient::~DdeClient() {
  for (auto& [handle, conversation] : conversations_) {
    dde::SendMessage(conversation.fd, dde::Disconnect{}, 0);
    Close(conversation);
  }
}

DdeString DdeClient::CreateStringHandle(std::string_view text) {
  const DdeString handle = nextHandle_++;
  strings_[handle] = std::string(text);
  return handle;
}

void DdeClient::FreeStringHandle(DdeString handle) {
  strings_.erase(handle);
}

std::string DdeClient::StringOf(DdeString handle) const {
  auto it = strings_.find(handle);
  // An unknown handle, 0 included, gives an empty string; Connect uses this for a topic of 0.
  return it == strings_.end() ? std::string() : it->second;
}

DdeConv DdeClient::Connect(DdeString service, DdeString topic, const DdeContext& context) {
  lastError_.clear();
  // Topic 0 is accepted and stands for an empty topic name, but the service handle must be live.
  if (!strings_.count(service) || (topic != 0 && !strings_.count(topic))) {
    lastError_ = "no such string handle";
    return 0;
  }
  const std::string serviceName = StringOf(service);
  const std::string topicName = StringOf(topic);
  // The wait for the answer is measured from here, so any time spent sending the Connect frame
  // counts against it.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs_);

  // An empty path means the service name cannot form a socket file name.
  const std::filesystem::path socketFile = dde::ServiceSocket(serviceDir_, serviceName);
  if (socketFile.empty()) {
    lastError_ = "\"" + serviceName + "\" cannot be the name of a service";
    return 0;
  }
  const int fd = ConnectSocket(socketFile);
  if (fd < 0) {
    // The host path is UTF-8 and is converted so the message stays in code page 1252 like the
    // other error texts.
    lastError_ = "no server of " + serviceName + " at " + AnsiFromUtf8(socketFile.string()) + ": " +
                 std::strerror(errno);
    return 0;
  }
  Conversation conversation;
  conversation.fd = fd;
  std::optional<dde::Message> answer;
  // If sending fails, answer stays empty and the server is reported as giving no answer.
  if (dde::SendMessage(fd, dde::Connect{context.codePage, serviceName, topicName},
                       connectTimeoutMs_)) {
    answer = AwaitAnswer(fd, conversation.reader, deadline);
  }
  // Any answer other than Accepted counts as a refusal.
  const auto* accepted = answer ? std::get_if<dde::Accepted>(&*answer) : nullptr;
  if (accepted == nullptr) {
    lastError_ = answer ? "the server of " + serviceName + " refused the conversation"
                        : "the server of " + serviceName + " gave no answer (waited up to " +
                              std::to_string(connectTimeoutMs_) + " ms)";
    ::close(fd);
    return 0;
  }

  const DdeConv handle = nextHandle_++;
  conversation.info.service = serviceName;
  conversation.info.topic = topicName;
  conversation.info.format = accepted->format;
  // The conversation is registered before the watch starts, so OnReadable can find it on the first
  // event.
  conversations_.emplace(handle, std::move(conversation));
  ui_.WatchDescriptor(fd, [this, handle] { OnReadable(handle); });
  // Whatever came right behind the answer is delivered as soon as events run.
  return handle;
}

std::optional<DdeConvInfo> DdeClient::QueryConvInfo(DdeConv conv) const {
  auto it = conversations_.find(conv);
  if (it == conversations_.end()) return std::nullopt;
  return it->second.info;
}

bool DdeClient::SetUserHandle(DdeConv conv, void* user) {
  auto it = conversations_.find(conv);
  if (it == conversations_.end()) return false;
  // The pointer is only stored and handed back in notifications; this client never dereferences
  // it.
  it->second.info.user = user;
  return true;
}

bool DdeClient::Disconnect(DdeConv conv) {
  auto it = conversations_.find(conv);
  if (it == conversations_.end()) return false;
  // A send failure is ignored: the conversation ends either way, and Close stops the watch, so no
  // Lost notification follows.
  dde::SendMessage(it->second.fd, dde::Disconnect{}, 0);
  Close(it->second);
  conversations_.erase(it);
  return true;
}

DdeData DdeClient::CreateDataHandle(std::string_view bytes, std::uint32_t format) {
  // The data of one transaction must fit in one frame with its header.
  if (bytes.size() > dde::kMaxFrameBody - 16) return 0;
  const DdeData handle = nextHandle_++;
  data_[handle] = Data{std::string(bytes), format};
  return handle;
}

void DdeClient::FreeDataHandle(DdeData handle) {
  data_.erase(handle);
}

DdeTransactionId DdeClient::ClientTransaction(DdeData data, DdeConv conv, DdeString item,
                                              DdeTransaction type, std::uint32_t timeout) {
  auto block = data_.find(data);
  if (block == data_.end()) return 0;
  // The block is removed before any other check, so even a rejected transaction consumes it.
  Data taken = std::move(block->second);
  data_.erase(block);
  auto it = conversations_.find(conv);
  // Only an asynchronous Execute without an item is supported; any other combination returns 0.
  if (it == conversations_.end() || item != 0 || type != DdeTransaction::Execute ||
      timeout != kTimeoutAsync) {
    return 0;
  }
  // The id travels in the Execute frame, and the Complete or Failed frame carries it back to the
  // callback.
  const DdeTransactionId id = nextHandle_++;
  // A server that has gone shows as a disconnect when events next run.
  if (!dde::SendMessage(it->second.fd, dde::Execute{id, taken.format, std::move(taken.bytes)},
                        connectTimeoutMs_)) {
    return 0;
  }
  return id;
}

void DdeClient::OnReadable(DdeConv conv) {
  auto it = conversations_.find(conv);
  if (it == conversations_.end()) return;
  // The socket is drained first; false means the stream ended, which is handled only after the
  // frames already read are delivered.
  const bool open = dde::ReadAvailable(it->second.fd, it->second.reader);
  // The callback may end conversations: look this one up again each time.
  std::vector<dde::Message> messages;
  // All frames are taken out before any callback runs, since a callback may erase this
  // conversation and its reader with it.
  while (std::optional<dde::Message> message = it->second.reader.Next()) {
    messages.push_back(std::move(*message));
  }
  // Sampled now for the same reason: after callbacks the reader may be gone.
  const bool broken = it->second.reader.Broken();
  for (const dde::Message& message : messages) {
    it = conversations_.find(conv);
    // A callback ended this conversation through Disconnect; the rest of the batch and the stream
    // state are dropped.
    if (it == conversations_.end()) return;
    if (const auto* done = std::get_if<dde::Complete>(&message)) {
      callback_({DdeNotificationKind::TransactionComplete, conv, done->transaction, true,
                 it->second.info.user});
    } else if (const auto* failed = std::get_if<dde::Failed>(&message)) {
      callback_({DdeNotificationKind::TransactionComplete, conv, failed->transaction, false,
                 it->second.info.user});
    } else if (std::holds_alternative<dde::Disconnect>(message)) {
      // A Disconnect frame from the server ends the conversation at once; frames after it in the
      // batch are not delivered.
      Lost(conv);
      return;
    }
  }
  // A stream that ended or broke is reported only after the frames that arrived before the end
  // were delivered.
  if (!open || broken) Lost(conv);
}

void DdeClient::Lost(DdeConv conv) {
  auto it = conversations_.find(conv);
  if (it == conversations_.end()) return;
  // Saved before the conversation is erased, so the notification can still carry it.
  void* user = it->second.info.user;
  Close(it->second);
  conversations_.erase(it);
  // The conversation is already gone when the callback runs, so handle calls on it from the
  // callback find nothing.
  callback_({DdeNotificationKind::Disconnect, conv, 0, false, user});
}

void DdeClient::Close(Conversation& conversation) {
  // fd -1 marks a conversation already closed, so a second Close does nothing.
  if (conversation.fd < 0) return;
  // Unwatching before close keeps the user interface from watching a descriptor number the system
  // may hand out again.
  ui_.UnwatchDescriptor(conversation.fd);
  ::close(conversation.fd);
  conversation.fd = -1;
}

}  // namespace nox
