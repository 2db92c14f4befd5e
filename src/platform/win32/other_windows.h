#pragma once

#include <windows.h>

#include <string_view>

namespace nox::win32 {

// The close request, and the private message the suite's resident programs
// understand (the first user message plus 32).
inline constexpr unsigned kWmClose = WM_CLOSE;
inline constexpr unsigned kSuiteMessage = WM_USER + 32;

// The first top-level window whose title is exactly `title`, of any class;
// nullptr when there is none.
HWND FindWindowByTitle(std::string_view title);

// Sends a message with both parameters 0 and returns once the window's
// owner has handled it; its result is not examined.
void SendMessageAndWait(HWND window, unsigned message);

}  // namespace nox::win32
