// The waits of Windows: handles are objects that become signalled, and the
// thread's window messages are handled while it waits.
#ifdef _WIN32

#include <windows.h>

#include <vector>

#include "app/event_wait.h"
#include "platform/win32/message_wait.h"

namespace nox {

namespace {

// The watched handles that are signalled now.
std::vector<WaitHandle> Signalled(const std::vector<WaitHandle>& handles) {
  std::vector<WaitHandle> signalled;
  for (WaitHandle handle : handles) {
    if (WaitForSingleObject(reinterpret_cast<HANDLE>(handle.value), 0) == WAIT_OBJECT_0) {
      signalled.push_back(handle);
    }
  }
  return signalled;
}

}  // namespace

// A WM_QUIT taken from the queue ends nothing here: the run ends through
// its own exit.
void EventWait::RunPending() {
  win32::RunPendingMessages();
  std::vector<WaitHandle> handles;
  for (const auto& [value, callback] : watched_) handles.push_back(WaitHandle{value});
  RunSignalled(Signalled(handles));
}

void EventWait::WaitAndRun(WaitHandle handle) {
  std::vector<WaitHandle> handles{handle};
  for (const auto& [value, callback] : watched_) {
    if (value != handle.value) handles.push_back(WaitHandle{value});
  }
  bool quit = false;
  win32::WaitForHandlesOrMessages(handles, quit);
  RunPending();
}

}  // namespace nox

#endif
