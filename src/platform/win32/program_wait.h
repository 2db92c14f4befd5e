#pragma once

#include <cstdint>

#include "platform/win32/program_start.h"

namespace nox::win32 {

// Blocks until the program has ended and returns its exit status. Window
// messages of this thread are handled meanwhile, so the setup program's
// windows stay alive; between messages the thread sleeps in
// MsgWaitForMultipleObjects and costs no processor time. A WM_QUIT seen
// during the wait is posted again for the caller's own loop.
std::uint32_t WaitForProgram(const Process& process);

}  // namespace nox::win32
