/*
 * Tests how other programs' windows are emulated under a machine directory. OwnedWindow registers
 * a title as a socket under run/windows, FindWindowByTitle looks a title up exactly, and
 * SendMessageAndWait delivers a message and blocks until the owner replies. The cases cover exact,
 * case-sensitive matching, newest-first lookup, file permissions, release of a sender whose owner
 * is gone, and removal of entries left by a dead process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/other_windows.h"
#include "support/built_machine.h"

namespace nox {
namespace {

namespace fs = std::filesystem;

class OtherWindowsTest : public ::testing::Test {
 protected:
  test::TempDir temp;
  // Deeper than a socket address holds: owners are reached all the same.
  fs::path dir = temp.path / std::string(100, 'd') / std::string(100, 'e');
  fs::path windows = dir / "run" / "windows";

  // Empty string when no window has the title.
  std::string FoundId(std::string_view title) {
    std::optional<OtherWindow> found = FindWindowByTitle(dir, title);
    return found ? found->id : "";
  }
};

// Permission bits only; a failed stat leaves them zero.
unsigned Mode(const fs::path& path) {
  struct stat st{};
  ::stat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST_F(OtherWindowsTest, FindsOnlyTheExactTitle) {
  OwnedWindow vevar(dir, "Da-Vevar");
  OwnedWindow dde(dir, "DaVevarDDE");
  const std::string vevarId = FoundId("Da-Vevar");
  ASSERT_FALSE(vevarId.empty());
  EXPECT_NE(FoundId("DaVevarDDE"), vevarId);
  EXPECT_FALSE(FoundId("DaVevarDDE").empty());
  // A prefix, another case, a trailing space, an empty title and an unregistered title must all
  // miss.
  for (const char* other : {"Da-", "da-vevar", "Da-Vevar ", "", "NOXWALL Real-Time Protection"}) {
    EXPECT_EQ(FoundId(other), "") << other;
  }
  // The windows directory is open only to the user, and each window's socket is readable and
  // writable only by its owner.
  EXPECT_EQ(Mode(windows), 0700u);
  EXPECT_EQ(Mode(windows / (vevarId + ".sock")), 0600u);
}

TEST_F(OtherWindowsTest, NewestWindowOfATitleComesFirst) {
  OwnedWindow older(dir, "32-bit Anti-Virus Protection");
  const std::string olderId = FoundId("32-bit Anti-Virus Protection");
  OwnedWindow newer(dir, "32-bit Anti-Virus Protection");
  // While both windows exist the lookup returns the newer one, and destroying it uncovers the
  // older one.
  const std::string newerId = FoundId("32-bit Anti-Virus Protection");
  EXPECT_NE(newerId, olderId);
  newer.Destroy();
  EXPECT_EQ(FoundId("32-bit Anti-Virus Protection"), olderId);
  older.Destroy();
  EXPECT_EQ(FoundId("32-bit Anti-Virus Protection"), "");
}

TEST_F(OtherWindowsTest, SendReturnsOnceTheOwnerHasHandledTheMessage) {
  OwnedWindow window(dir, "NOXWALL Real-Time Protection");
  std::atomic<bool> handled = false;
  OwnedWindow::Message seen;
  // Plays the owning program: takes one message, then replies after a delay.
  std::thread owner([&] {
    std::optional<OwnedWindow::Received> received = window.Receive();
    ASSERT_TRUE(received);
    seen = received->Get();
    // The delay lets the checks show that the sender waited for the reply instead of returning
    // early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    handled = true;
    received->Reply(42);
  });
  std::optional<OtherWindow> found = FindWindowByTitle(dir, "NOXWALL Real-Time Protection");
  ASSERT_TRUE(found);
  EXPECT_EQ(SendMessageAndWait(*found, 0x420), 42);
  // handled is set before Reply, so true here shows that the send returned only after the message
  // was handled.
  EXPECT_TRUE(handled);
  owner.join();
  EXPECT_EQ(seen.message, 0x420u);
  EXPECT_EQ(seen.wParam, 0u);
  EXPECT_EQ(seen.lParam, 0);
}

TEST_F(OtherWindowsTest, GoneOwnerReleasesTheSenderAtOnce) {
  OwnedWindow window(dir, "Da-Vevar");
  std::optional<OtherWindow> found = FindWindowByTitle(dir, "Da-Vevar");
  ASSERT_TRUE(found);
  window.Destroy();
  // Once the window is destroyed the send returns 0 without blocking.
  EXPECT_EQ(SendMessageAndWait(*found, kWmClose), 0);
}

TEST_F(OtherWindowsTest, EntryOfADeadOwnerIsIgnoredAndRemoved) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Dies without taking its window away, as a crashed program would.
    try {
      // _exit ends the child without unwinding, so the OwnedWindow destructor never runs and its
      // entry stays behind.
      OwnedWindow window(dir, "Real-Time Macro-Virus Protection");
      ::_exit(0);
    } catch (...) {
      ::_exit(1);
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The dead owner's entry is still on disk.
  ASSERT_FALSE(fs::is_empty(windows));

  EXPECT_FALSE(FindWindowByTitle(dir, "Real-Time Macro-Virus Protection"));
  // The lookup has removed the stale entry.
  EXPECT_TRUE(fs::is_empty(windows));
}

}  // namespace
}  // namespace nox
