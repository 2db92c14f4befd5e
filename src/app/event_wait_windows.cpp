// The waits of Windows: handles are objects that become signalled, and the
// thread's window messages are handled while it waits.
#ifdef _WIN32

#include <windows.h>

#include <vector>

#include "app/event_wait.h"

namespace nox {

namespace {

// Handles every message waiting; true when there was one.
bool HandleMessages() {
  MSG message;
  bool handled = false;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    handled = true;
    // Nothing here ends on WM_QUIT: the run ends through its own exit.
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return handled;
}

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

void EventWait::RunPending() {
  HandleMessages();
  std::vector<WaitHandle> handles;
  for (const auto& [value, callback] : watched_) handles.push_back(WaitHandle{value});
  RunSignalled(Signalled(handles));
}

void EventWait::WaitAndRun(WaitHandle handle) {
  std::vector<HANDLE> objects;
  if (handle.Valid()) objects.push_back(reinterpret_cast<HANDLE>(handle.value));
  for (const auto& [value, callback] : watched_) {
    if (value != handle.value && objects.size() < MAXIMUM_WAIT_OBJECTS - 1) {
      objects.push_back(reinterpret_cast<HANDLE>(value));
    }
  }
  // The wait wakes only for messages that arrive after the last look at
  // the queue (the systems of that era have no flag for messages already
  // there), so the queue is looked at first: what it held is news enough.
  if (!HandleMessages()) {
    MsgWaitForMultipleObjects(static_cast<DWORD>(objects.size()), objects.empty() ? nullptr : objects.data(),
                              FALSE, INFINITE, QS_ALLINPUT);
  }
  RunPending();
}

}  // namespace nox

#endif
