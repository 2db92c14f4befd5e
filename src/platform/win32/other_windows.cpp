#include "platform/win32/other_windows.h"

#include <string>

namespace nox::win32 {

HWND FindWindowByTitle(std::string_view title) { return FindWindowA(nullptr, std::string(title).c_str()); }

void SendMessageAndWait(HWND window, unsigned message) { SendMessageA(window, message, 0, 0); }

}  // namespace nox::win32
