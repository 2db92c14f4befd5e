#include "platform/other_windows.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace nox {

std::optional<OtherWindow> FindWindowByTitle(Machine&, std::string_view title) {
  const std::string text(title);
  // The system walks the top-level windows from the top of the stack.
  HWND window = FindWindowA(nullptr, text.c_str());
  if (window == nullptr) return std::nullopt;
  char handle[24];
  std::snprintf(handle, sizeof handle, "%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
  return OtherWindow{text, handle};
}

std::int64_t SendMessageAndWait(const OtherWindow& window, unsigned message, std::uint64_t wParam,
                                std::int64_t lParam) {
  HWND handle = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(window.handle.c_str(), nullptr, 16)));
  if (handle == nullptr || !IsWindow(handle)) return 0;
  // Returns 0 when the window goes before its owner answered.
  return SendMessageA(handle, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

}  // namespace nox
