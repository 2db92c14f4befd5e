/*
 * Attaches the process to its parent's console only when it has no usable standard output, then
 * reopens stdout and stderr on that console.
 */
#include "app/parent_console_win32.h"

#include <windows.h>

#include <cstdio>

namespace nox {

namespace {

bool HasStandardOutput() {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  return output != nullptr && output != INVALID_HANDLE_VALUE;
}

}  // namespace

void UseParentConsole() {
  if (HasStandardOutput()) return;
  using AttachConsoleFunction = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  // Looked up at run time so the program still loads where kernel32 lacks the function.
  auto attach = reinterpret_cast<AttachConsoleFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "AttachConsole")));
  constexpr DWORD kParentProcess = static_cast<DWORD>(-1);
  if (attach == nullptr || !attach(kParentProcess)) return;
  std::freopen("CONOUT$", "w", stdout);
  std::freopen("CONOUT$", "w", stderr);
}

}  // namespace nox
