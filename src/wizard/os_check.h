#pragma once

#include <cstdint>

namespace nox {

// Whether the distribution, by the platform bits of its options word, may
// be installed on the running system. Any other platform is refused.
bool DistributionFitsSystem(std::uint8_t osKind, std::uint16_t flags);

}  // namespace nox
