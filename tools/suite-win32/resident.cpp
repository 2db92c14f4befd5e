#include <windows.h>

#include <cstdio>

#include "suite_program.h"

namespace nox::suite {
namespace {

const Run* gRun = nullptr;

LRESULT CALLBACK ResidentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages of the system (creation, painting) are not the setup
  // program's; those sent by others are recorded.
  if (message == WM_CLOSE || message >= WM_USER) {
    char text[80];
    std::snprintf(text, sizeof text, "0x%04X %lu %ld", message, static_cast<unsigned long>(wParam),
                  static_cast<long>(lParam));
    Log(*gRun, "message", text);
  }
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return message >= WM_USER ? 0 : DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

// A resident program: a hidden top-level window with its title that records
// every message sent to it and ends on a close request.
int StayResident(const Run& run, const std::string& title) {
  gRun = &run;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = ResidentProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "NoxwallResident";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA("NoxwallResident", title.c_str(), WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
  if (window == nullptr) {
    Log(run, "failed", "window " + title);
    return 1;
  }
  Log(run, "window", title);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  Log(run, "closed", title);
  return 0;
}

}  // namespace nox::suite
