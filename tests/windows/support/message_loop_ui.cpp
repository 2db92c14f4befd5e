/*
 * Backs the tests' user interface with the Windows thread's message queue. Each wait covers the
 * requested handle plus every watched one, and when a watched handle wakes it, that handle's
 * callback runs. RunUntil repeats these waits until a condition holds or ten seconds pass.
 */
#include "support/message_loop_ui.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "platform/win32/message_wait.h"

namespace nox::test {

// Any message box fails the test; Close is returned so that the caller can go on.
Button MessageLoopUi::ShowMessage(MessageKind, const std::string& caption, const std::string& text,
                                  const std::vector<Button>&) {
  ADD_FAILURE() << "message box " << caption << ": " << text;
  return Button::Close;
}

void MessageLoopUi::ProcessEvents() { win32::RunPendingMessages(); }

void MessageLoopUi::WaitForEvents(WaitHandle handle) {
  std::vector<WaitHandle> handles{handle};
  // Index 0 is the requested handle and the watched handles follow in map order, so a returned
  // index above 0 maps back to its watched handle through handles.
  for (const auto& [value, onSignalled] : watched_) handles.push_back(WaitHandle{value});
  bool quit = false;
  const int signalled = win32::WaitForHandlesOrMessages(handles, quit);
  ++wakes_;
  if (signalled > 0) {
    const auto found = watched_.find(handles[static_cast<std::size_t>(signalled)].value);
    if (found != watched_.end()) found->second();
  }
}

void MessageLoopUi::Watch(WaitHandle handle, std::function<void()> onSignalled) {
  watched_[handle.value] = std::move(onSignalled);
}

void MessageLoopUi::Unwatch(WaitHandle handle) { watched_.erase(handle.value); }

void MessageLoopUi::EndProgram() { std::exit(0); }

bool MessageLoopUi::RunUntil(const std::function<bool()>& done) {
  // The timer's message wakes the wait once the time is up.
  const UINT_PTR timer = SetTimer(nullptr, 0, 10000, nullptr);
  // The difference is cast to a signed value so that the check still holds when the tick count
  // wraps past zero.
  const DWORD until = GetTickCount() + 10000;
  bool reached = done();
  while (!reached && static_cast<LONG>(until - GetTickCount()) > 0) {
    // With no handle of its own, the wait ends on a message or a watched handle; the timer's
    // message ensures at least one wake.
    WaitForEvents(kNoWaitHandle);
    reached = done();
  }
  KillTimer(nullptr, timer);
  return reached;
}

}  // namespace nox::test
