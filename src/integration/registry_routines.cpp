/*
 * Wraps single Registry operations. The writers first create the key and then set the value; the
 * reader accepts only string types and cuts the text by Short.
 */
#include "integration/registry_routines.h"

#include "platform/ansi_string.h"

namespace nox {
namespace {

bool WriteRegValue(Registry& registry, RegRoot root, std::string_view key, std::string_view name,
                   const RegValue& value) {
  // A key that can be neither opened nor created gives false, not an exception.
  if (registry.CreateKey(root, key) != kErrorSuccess) return false;
  // Once the key exists, a failed store is raised as RegistryError rather than returned.
  if (registry.SetValue(root, key, name, value) != kErrorSuccess) {
    throw RegistryError("Failed to set data for '" + std::string(name) + "'");
  }
  return true;
}

}  // namespace

bool WriteRegString(Registry& registry, RegRoot root, std::string_view key, std::string_view name,
                    std::string_view value) {
  return WriteRegValue(registry, root, key, name, RegValue::String(value));
}

bool WriteRegInteger(Registry& registry, RegRoot root, std::string_view key, std::string_view name,
                     std::uint32_t value) {
  return WriteRegValue(registry, root, key, name, RegValue::Dword(value));
}

std::string ReadRegString(Registry& registry, RegRoot root, std::string_view key, std::string_view name) {
  Result<RegValue> value = registry.GetValue(root, key, name);
  // A failed read and a value that is not REG_SZ or REG_EXPAND_SZ both give an empty string.
  if (!value.ok() || (value.value.type != kRegSz && value.value.type != kRegExpandSz)) return {};
  return Short(value.value.Text());
}

}  // namespace nox
