#pragma once

#include <string_view>

#include "platform/win32_error.h"

namespace nox::win32 {

// The suite's library and the only export the setup program calls.
inline constexpr const char* kAvLibrary = "AV.DLL";
inline constexpr unsigned kAvExportOrdinal = 9;

// Loads AV.DLL (by the system's search order when `path` is a bare name),
// calls its export ordinal 9 with no arguments, ignores its result and
// unloads it. ERROR_MOD_NOT_FOUND (126) when the library cannot be loaded,
// ERROR_PROC_NOT_FOUND (127) when it lacks the export.
[[nodiscard]] Win32Error CallAvOrdinal9(std::string_view path = kAvLibrary);

}  // namespace nox::win32
