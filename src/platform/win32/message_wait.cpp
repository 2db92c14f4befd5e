#include "platform/win32/message_wait.h"

#include <windows.h>

namespace nox::win32 {

bool RunPendingMessages() {
  bool running = true;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      running = false;
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return running;
}

int WaitForHandlesOrMessages(const std::vector<WaitHandle>& handles, bool& quit) {
  std::vector<HANDLE> objects;
  std::vector<int> indexOf;
  for (std::size_t i = 0; i < handles.size(); ++i) {
    if (!handles[i].Valid()) continue;
    objects.push_back(reinterpret_cast<HANDLE>(handles[i].value));
    indexOf.push_back(static_cast<int>(i));
  }
  const DWORD count = static_cast<DWORD>(objects.size());
  const DWORD woken = MsgWaitForMultipleObjects(count, objects.empty() ? nullptr : objects.data(), FALSE, INFINITE,
                                                QS_ALLINPUT);
  if (woken < WAIT_OBJECT_0 + count) return indexOf[woken - WAIT_OBJECT_0];
  // A handle that cannot be waited for (closed meanwhile) counts as
  // signalled: the wait would otherwise fail again at once, for ever.
  if (woken == WAIT_FAILED && !indexOf.empty()) return indexOf.front();
  if (!RunPendingMessages()) quit = true;
  return -1;
}

}  // namespace nox::win32
