#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace nox {

// The messages that a DDE client and a server exchange over the socket of a
// service. Every message travels as one frame: a 32-bit little-endian length
// of the body, then the body, whose first byte is the message type.
namespace dde {

inline constexpr std::uint32_t kMaxFrameBody = 1u << 16;

// Client to server: asks for a conversation on a service and topic.
struct Connect {
  std::uint16_t codePage = 0;
  std::string service;
  std::string topic;
};
// Server to client: the conversation exists; its data format.
struct Accepted {
  std::uint32_t format = 0;
};
// Server to client: no conversation on that service or topic.
struct Refused {};
// Client to server: one execute transaction.
struct Execute {
  std::uint32_t transaction = 0;
  std::uint32_t format = 0;
  std::string data;
};
// Server to client: the outcome of an execute transaction.
struct Complete {
  std::uint32_t transaction = 0;
};
struct Failed {
  std::uint32_t transaction = 0;
};
// Either side: the conversation ends.
struct Disconnect {};

using Message = std::variant<Connect, Accepted, Refused, Execute, Complete, Failed, Disconnect>;

// One whole frame, length prefix included.
std::string Encode(const Message& message);

// The message of one frame body; nothing when the body is malformed.
std::optional<Message> DecodeBody(std::string_view body);

// Cuts a byte stream into messages as its pieces arrive.
class FrameReader {
 public:
  void Append(std::string_view bytes) { buffer_.append(bytes); }
  // The next whole message, if one has arrived. A malformed or oversized
  // frame makes the stream broken for good.
  std::optional<Message> Next();
  bool Broken() const { return broken_; }

 private:
  std::string buffer_;
  bool broken_ = false;
};

}  // namespace dde
}  // namespace nox
