#pragma once

#include "platform/emulated/machine/emulated_machine.h"
#include "support/test_computer.h"

namespace nox::test {

// The emulated machine behind a test's computer, for the tests of what only
// it can fake: a drive's capacity, write protection, injected faults, media
// taken out, another Windows version.
EmulatedMachine& Emulated(TestComputer& computer);

// Makes the machine the Windows version whose programs see this platform id
// (kPlatformWindows, kPlatformNt, kPlatformWin32s).
void SetPlatform(TestComputer& computer, int platformId);

}  // namespace nox::test
