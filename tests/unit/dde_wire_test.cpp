/*
 * Tests the DDE wire format in three parts: Encode turns a Message alternative into a frame,
 * DecodeBody parses a frame body back or returns nullopt, and FrameReader rebuilds messages from a
 * byte stream that arrives in pieces. Every frame starts with four bytes before its body, so the
 * tests drop them with substr(4) before calling DecodeBody. Once a FrameReader meets a bad frame,
 * Broken turns true and Next returns nothing more, even when valid frames follow.
 */
#include "platform/emulated/dde/dde_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nox::dde {
namespace {

// Covers each alternative plus edge cases: an empty and a 300-byte third Connect string, an
// Execute payload that ends in a NUL, and the largest 32-bit transaction. The explicit length 19
// keeps that NUL, because the literal alone would stop just before it.
std::vector<Message> Samples() {
  return {Connect{1004, "PROGMAN", ""},
          Connect{1004, "PROGMAN", std::string(300, 't')},
          Accepted{1},
          Refused{},
          Execute{7, 1, std::string("[ShowGroup(\"G\",1)]\0", 19)},
          Execute{0xFFFFFFFF, 1, ""},
          Complete{7},
          Failed{8},
          Disconnect{}};
}

TEST(DdeWireTest, EveryMessageComesBackAsSent) {
  for (const Message& m : Samples()) {
    const std::string frame = Encode(m);
    const std::optional<Message> back = DecodeBody(std::string_view(frame).substr(4));
    // The variant index in the failure message shows which sample failed.
    ASSERT_TRUE(back.has_value()) << m.index();
    EXPECT_EQ(back->index(), m.index());
    // Comparing the re-encoded frame with the first one checks every field, not only the
    // alternative.
    EXPECT_EQ(Encode(*back), frame);
  }
}

TEST(DdeWireTest, ExecuteKeepsItsBytesExactly) {
  // The length argument carries the literal past its embedded NUL, so the test shows that the data
  // field is counted by length and that high bytes pass through unchanged.
  const std::string data("[A]\0tail\xFF", 9);
  const std::optional<Message> back = DecodeBody(Encode(Execute{3, 1, data}).substr(4));
  ASSERT_TRUE(back.has_value());
  const auto& e = std::get<Execute>(*back);
  EXPECT_EQ(e.transaction, 3u);
  EXPECT_EQ(e.format, 1u);
  EXPECT_EQ(e.data, data);
}

TEST(DdeWireTest, StreamCutAnywhereGivesTheSameMessages) {
  std::string stream;
  for (const Message& m : Samples()) stream += Encode(m);
  // Pieces of 1, 3 and 7 bytes cut the stream inside length prefixes and bodies at shifting
  // offsets, and stream.size() feeds it all at once. The reader must keep partial frames across
  // Append calls.
  for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, stream.size()}) {
    FrameReader reader;
    std::size_t count = 0;
    // substr clamps at the end, so the last piece may be shorter than piece.
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      reader.Append(std::string_view(stream).substr(at, piece));
      while (reader.Next()) ++count;
    }
    EXPECT_EQ(count, Samples().size()) << piece;
    EXPECT_FALSE(reader.Broken());
  }
}

TEST(DdeWireTest, MalformedBodiesAreRefused) {
  // These are bodies only, with the frame prefix already removed.
  const std::string complete = Encode(Complete{1}).substr(4);
  const std::string connect = Encode(Connect{1004, "PROGMAN", "x"}).substr(4);
  const std::string cases[] = {
      "",                      // no type
      std::string(1, '\x09'),  // unknown type
      complete.substr(0, 3),   // field cut short
      complete + "x",          // bytes left over
      connect.substr(0, connect.size() - 1),
      std::string("\x04\x01\0\0\0\x01\0\0\0\xFF\xFF\xFF\x7F", 13),  // data longer than the body
  };
  // The bodies are binary, so their size identifies the failing case.
  for (const std::string& body : cases) EXPECT_FALSE(DecodeBody(body).has_value()) << body.size();
}

TEST(DdeWireTest, BadFramesBreakTheStreamForGood) {
  // A zero length leaves no type byte, the same as the empty body refused above.
  const std::string zeroLength("\0\0\0\0", 4);
  // Broken being true right after this Append shows the huge length is refused at once, not
  // awaited as more data.
  const std::string oversized("\xFF\xFF\xFF\x7F", 4);
  // The length is valid, but the one body byte is the unknown type from the malformed cases.
  const std::string badBody = std::string("\x01\0\0\0\x09", 5);
  for (const std::string& bad : {zeroLength, oversized, badBody}) {
    FrameReader reader;
    reader.Append(bad + Encode(Complete{1}));
    EXPECT_FALSE(reader.Next().has_value());
    EXPECT_TRUE(reader.Broken());
    // A valid Complete frame follows the bad one, yet nothing comes out, so the reader never skips
    // ahead to resync.
    EXPECT_FALSE(reader.Next().has_value());
  }
}

}  // namespace
}  // namespace nox::dde
