#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/other_windows.h"

namespace nox {

// Top-level windows of the programs that run on a machine. Each window is a
// Unix socket in <machine>/run/windows/ (the directory mode 0700, the
// sockets 0600) with its title in a file beside it:
//   <id>.sock   the owner listens here
//   <id>.title  the title, code page 1252, exactly as given
// The id sorts by the time the window was opened, so the newest window (the
// top of the window stack) is found first. A message is one connection:
// 20 bytes (message 32-bit, wParam 64-bit, lParam 64-bit, host order)
// answered by the owner's 64-bit result once it has handled the message.
// Entries of owners that have died are skipped and removed.

// The handle of an OtherWindow of this backend is <machine>/run/windows/<id>.

std::optional<OtherWindow> FindWindowByTitle(const std::filesystem::path& machineDir, std::string_view title);

// A window of this program that others can find and send messages to.
class OwnedWindow {
 public:
  struct Message {
    unsigned message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
  };

  // A message whose sender waits: Reply releases it, and so does dropping
  // this without a reply (the sender then gets 0). Move-only.
  class Received {
   public:
    Received() = default;
    ~Received();
    Received(Received&& other) noexcept;
    Received& operator=(Received&& other) noexcept;
    Received(const Received&) = delete;
    Received& operator=(const Received&) = delete;

    const Message& Get() const { return message_; }
    void Reply(std::int64_t result);

   private:
    friend class OwnedWindow;
    Received(int connection, Message message) : connection_(connection), message_(message) {}
    int connection_ = -1;
    Message message_;
  };

  // Opens a window with a title on the machine. Throws std::system_error
  // when its entry cannot be made.
  OwnedWindow(const std::filesystem::path& machineDir, std::string title);
  ~OwnedWindow();
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;

  const std::string& Title() const { return title_; }
  // Readable when a sender is waiting; -1 once destroyed.
  int Descriptor() const { return listener_; }
  // Blocks until the next message arrives. Nothing once destroyed.
  std::optional<Received> Receive();
  // Takes the window away: it can no longer be found, and senders still
  // queued get 0 at once.
  void Destroy();

 private:
  std::filesystem::path directory_;
  std::string id_;
  std::string title_;
  int listener_ = -1;
};

}  // namespace nox
