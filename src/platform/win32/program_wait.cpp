#include "platform/win32/program_wait.h"

#include <windows.h>

namespace nox::win32 {
namespace {

// Handles every message waiting; notes a WM_QUIT among them.
void HandleMessages(bool& quit, int& quitCode) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit = true;
      quitCode = static_cast<int>(message.wParam);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

std::uint32_t WaitForProgram(const Process& process) {
  if (!process.Valid()) return 0;
  HANDLE handle = process.Handle();
  bool quit = false;
  int quitCode = 0;
  for (;;) {
    const DWORD woken = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT);
    if (woken != WAIT_OBJECT_0 + 1) break;  // the process ended, or the wait failed
    HandleMessages(quit, quitCode);
  }
  if (quit) PostQuitMessage(quitCode);
  return process.ExitStatus();
}

}  // namespace nox::win32
