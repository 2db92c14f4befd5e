/*
 * Loads the library, calls its ordinal export once and unloads it, reporting only whether loading
 * and lookup succeeded.
 */
#include "platform/win32/av_library.h"

#include <windows.h>

#include <string>

#include "platform/win32/last_error.h"

namespace nox::win32 {

Win32Error CallAvOrdinal9(std::string_view path) {
  HMODULE library = LoadLibraryA(std::string(path).c_str());
  if (library == nullptr) return LastError();
  using Export = int(WINAPI*)();
  const FARPROC address = GetProcAddress(library, MAKEINTRESOURCEA(kAvExportOrdinal));
  // The error is read before FreeLibrary, which can change the thread's last error.
  const Win32Error error = address != nullptr ? kErrorSuccess : LastError();
  if (address != nullptr) reinterpret_cast<Export>(reinterpret_cast<void*>(address))();
  FreeLibrary(library);
  return error;
}

}  // namespace nox::win32
