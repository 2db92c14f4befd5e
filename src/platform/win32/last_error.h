#pragma once

#include <windows.h>

#include "platform/win32_error.h"

namespace nox::win32 {

// The calling thread's last error as the platform's error value; a call that
// failed without setting one still reports a failure.
inline Win32Error LastError() {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? static_cast<Win32Error>(error) : static_cast<Win32Error>(ERROR_GEN_FAILURE);
}

}  // namespace nox::win32
