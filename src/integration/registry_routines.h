#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace nox {

// Raised when a key opened but its value could not be stored; no step of
// the installation catches it.
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Each routine is one registry operation. The write routines create the key
// and its missing parents; they return false, writing nothing, when the key
// can be neither opened nor created, and raise RegistryError "Failed to set
// data for '<name>'" when the key opened but the value was not stored.
bool WriteRegString(Registry& registry, RegRoot root, std::string_view key, std::string_view name,
                    std::string_view value);
bool WriteRegInteger(Registry& registry, RegRoot root, std::string_view key, std::string_view name,
                     std::uint32_t value);
// The string value, cut to 255 characters; empty when the key or the value
// is missing or the value holds no text.
std::string ReadRegString(Registry& registry, RegRoot root, std::string_view key, std::string_view name);

}  // namespace nox
