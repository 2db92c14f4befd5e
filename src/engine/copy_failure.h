#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/session.h"
#include "platform/win32_error.h"

namespace nox {

// The copy's boxes say only "Error reading data!", whatever went wrong.
// These say what did, for standard error and the journal.

// Why a source could not be opened: a name that Windows-1252 cannot hold
// (the listing gave its characters as '?'), a path that was cut at 255
// characters, or the system's error.
std::string OpenFailureCause(std::string_view source, Win32Error error);

// Why the copied bytes fall short of the source.
std::string ReadFailureCause(std::uint64_t copied, std::uint64_t size, Win32Error error);

// The destination refused the bytes (a full or write-protected diskette).
std::string WriteFailureCause(Win32Error error);

// Tells standard error and the journal ("copy" event) why a file could
// not be copied, before the box is shown.
void ReportCopyFailure(Session& session, std::string_view source, std::string_view dest,
                       const std::string& cause);

}  // namespace nox
