#pragma once

#include <cstdint>

namespace nox {

// Something the user interface's wait can wake for, named as the platform
// names it: a descriptor that becomes readable on the emulated machine, an
// object handle that becomes signalled on Windows. The logic only passes
// it from a platform call to the user interface.
struct WaitHandle {
  std::intptr_t value = -1;

  bool Valid() const { return value != -1; }
  friend bool operator==(WaitHandle, WaitHandle) = default;
};

// Waits for events alone.
inline constexpr WaitHandle kNoWaitHandle{};

}  // namespace nox
