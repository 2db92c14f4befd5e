/*
 * Frames DDE messages for the socket: each frame is a 4-byte little-endian body length followed by
 * a body that starts with a one-byte type, then that type's fields in little-endian order. Body
 * writes the fields of whichever alternative the Message holds. DecodeBody reads them back through
 * a Cursor and accepts a body only when every field is present and no byte is left over.
 * FrameReader::Next takes frames off the front of its buffer, returns nothing until a whole one
 * has arrived, and stays broken after a bad length or body.
 */
#include "platform/emulated/dde/dde_wire.h"

#include <type_traits>

namespace nox::dde {
namespace {

// The first byte of each body; both ends must agree on these numbers.
enum Type : std::uint8_t {
  kConnect = 1,
  kAccepted = 2,
  kRefused = 3,
  kExecute = 4,
  kComplete = 5,
  kFailed = 6,
  kDisconnect = 7,
};

void PutU16(std::string& out, std::uint16_t v) {
  // Low byte first: 0x1234 goes out as 34 12.
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Names are short: a 16-bit length is plenty, and longer ones are cut.
void PutName(std::string& out, std::string_view s) {
  // A 70000-byte name goes out as its first 65535 bytes, so the length field always matches what
  // follows.
  if (s.size() > 0xFFFF) s = s.substr(0, 0xFFFF);
  PutU16(out, static_cast<std::uint16_t>(s.size()));
  out.append(s);
}

// Reads the fields of one body in order; any shortfall spoils it.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  std::uint16_t U16() {
    std::string_view b = Take(2);
    if (b.size() < 2) return 0;
    return static_cast<std::uint16_t>(Byte(b, 0) | Byte(b, 1) << 8);
  }
  std::uint32_t U32() {
    std::string_view b = Take(4);
    if (b.size() < 4) return 0;
    return Byte(b, 0) | Byte(b, 1) << 8 | Byte(b, 2) << 16 |
           static_cast<std::uint32_t>(Byte(b, 3)) << 24;
  }
  // A length beyond what is left yields an empty string and spoils the cursor instead of reading
  // past the end.
  std::string Bytes(std::size_t n) { return std::string(Take(n)); }
  // True when every field was there and nothing is left over.
  bool Whole() const { return ok_ && bytes_.empty(); }

 private:
  static std::uint32_t Byte(std::string_view b, std::size_t i) {
    return static_cast<unsigned char>(b[i]);
  }
  std::string_view Take(std::size_t n) {
    if (n > bytes_.size()) {
      ok_ = false;
      // After one shortfall every later read is empty or zero, and Whole stays false.
      bytes_ = {};
      return {};
    }
    std::string_view part = bytes_.substr(0, n);
    bytes_.remove_prefix(n);
    return part;
  }

  std::string_view bytes_;
  bool ok_ = true;
};

std::string Body(const Message& message) {
  std::string out;
  std::visit(
      [&out](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Connect>) {
          out.push_back(kConnect);
          PutU16(out, m.codePage);
          PutName(out, m.service);
          PutName(out, m.topic);
        } else if constexpr (std::is_same_v<T, Accepted>) {
          out.push_back(kAccepted);
          PutU32(out, m.format);
        } else if constexpr (std::is_same_v<T, Refused>) {
          out.push_back(kRefused);
        } else if constexpr (std::is_same_v<T, Execute>) {
          out.push_back(kExecute);
          PutU32(out, m.transaction);
          PutU32(out, m.format);
          // The data length goes out as 32 bits, with the data bytes right after it.
          PutU32(out, static_cast<std::uint32_t>(m.data.size()));
          out.append(m.data);
        } else if constexpr (std::is_same_v<T, Complete>) {
          out.push_back(kComplete);
          PutU32(out, m.transaction);
        } else if constexpr (std::is_same_v<T, Failed>) {
          out.push_back(kFailed);
          PutU32(out, m.transaction);
        } else {
          // Every other alternative goes out as the Disconnect type byte alone.
          out.push_back(kDisconnect);
        }
      },
      message);
  return out;
}

template <class T>
std::optional<Message> IfWhole(const Cursor& c, T message) {
  // Fields are read without checks, so a short or overlong body is caught here, once, after all
  // its fields were taken.
  if (!c.Whole()) return std::nullopt;
  return Message{std::move(message)};
}

}  // namespace

std::string Encode(const Message& message) {
  const std::string body = Body(message);
  std::string frame;
  PutU32(frame, static_cast<std::uint32_t>(body.size()));
  return frame + body;
}

std::optional<Message> DecodeBody(std::string_view body) {
  if (body.empty()) return std::nullopt;
  const auto type = static_cast<std::uint8_t>(body[0]);
  Cursor c(body.substr(1));
  switch (type) {
    case kConnect: {
      Connect m;
      m.codePage = c.U16();
      // The name lengths come from the body itself; one beyond the bytes left spoils the cursor.
      m.service = c.Bytes(c.U16());
      m.topic = c.Bytes(c.U16());
      return IfWhole(c, std::move(m));
    }
    case kAccepted: {
      Accepted m;
      m.format = c.U32();
      return IfWhole(c, m);
    }
    case kRefused:
      return IfWhole(c, Refused{});
    case kExecute: {
      Execute m;
      m.transaction = c.U32();
      m.format = c.U32();
      m.data = c.Bytes(c.U32());
      return IfWhole(c, std::move(m));
    }
    case kComplete:
      // The argument c.U32() is evaluated before IfWhole runs, so Whole sees the cursor after that
      // read.
      return IfWhole(c, Complete{c.U32()});
    case kFailed:
      return IfWhole(c, Failed{c.U32()});
    case kDisconnect:
      return IfWhole(c, Disconnect{});
    default:
      // An unknown type is refused, which makes FrameReader mark the stream broken.
      return std::nullopt;
  }
}

std::optional<Message> FrameReader::Next() {
  if (broken_ || buffer_.size() < 4) return std::nullopt;
  Cursor header(std::string_view(buffer_).substr(0, 4));
  const std::uint32_t length = header.U32();
  // A zero length cannot hold the type byte, and one above kMaxFrameBody is refused at once rather
  // than waited for.
  if (length == 0 || length > kMaxFrameBody) {
    broken_ = true;
    return std::nullopt;
  }
  // Part of the body is still missing: the header stays in the buffer and is read again on the
  // next call.
  if (buffer_.size() - 4 < length) return std::nullopt;
  std::optional<Message> message = DecodeBody(std::string_view(buffer_).substr(4, length));
  // The frame is dropped even when decoding failed; broken_ then stops every later frame.
  buffer_.erase(0, 4 + static_cast<std::size_t>(length));
  if (!message) broken_ = true;
  return message;
}

}  // namespace nox::dde
