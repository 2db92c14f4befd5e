// Any bytes as a stored configuration file: reading never fails hard, and a
// file that is accepted comes back unchanged through writing and reading.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "config/config_defaults.h"
#include "config/config_format.h"

namespace {

void CheckRoundTrip(std::span<const std::uint8_t> stored, std::size_t size) {
  nox::ConfigRecord record = nox::NewConfigRecord(size);
  if (!nox::DecodeConfigFile(stored, record, size)) return;
  const std::vector<std::uint8_t> rewritten = nox::EncodeConfigFile(record, size);
  nox::ConfigRecord back;
  if (!nox::DecodeConfigFile(rewritten, back, size)) std::abort();
  if (!std::equal(record.bytes.begin() + 2, record.bytes.begin() + static_cast<long>(size),
                  back.bytes.begin() + 2)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> stored(data, size);
  CheckRoundTrip(stored, nox::kInstallCfgSize);
  CheckRoundTrip(stored, nox::kOptionsCfgSize);
  return 0;
}
