// The frames of a DDE conversation come from the other process.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/emulated/dde/dde_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A body that decodes encodes back to the same bytes.
  if (const auto message = nox::dde::DecodeBody(bytes)) {
    if (nox::dde::Encode(*message).substr(4) != bytes) __builtin_trap();
  }
  nox::dde::FrameReader reader;
  for (std::size_t at = 0; at < size; at += 5) {
    reader.Append(bytes.substr(at, 5));
    while (reader.Next()) {
    }
  }
  return 0;
}
