#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nox {

class Machine;

// The close request.
inline constexpr unsigned kWmClose = 0x0010;

// A top-level window of another program, as FindWindowByTitle found it.
// `handle` identifies it as the backend knows it.
struct OtherWindow {
  std::string title;
  std::string handle;
};

// The first window (the newest, top of the window stack first) whose title
// is exactly `title`, of any program; none when there is none.
std::optional<OtherWindow> FindWindowByTitle(Machine& machine, std::string_view title);

// Sends a message and waits until the window's owner has handled it. The
// owner's result; 0 at once when the owner has gone or goes without
// answering.
std::int64_t SendMessageAndWait(const OtherWindow& window, unsigned message, std::uint64_t wParam = 0,
                                std::int64_t lParam = 0);

}  // namespace nox
