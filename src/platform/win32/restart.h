#pragma once

#include <optional>
#include <string>

namespace nox::win32 {

// The restart request's flag.
inline constexpr unsigned kExitWindowsReboot = 2;

// Turns on the shutdown privilege in the process's token, as Windows NT
// requires before a restart. Nothing is checked or reported.
void EnableShutdownPrivilege();

// Asks the system to end the session (ExitWindowsEx). With a record file
// (a host option of test runs) the request is appended to that file as the
// line "ExitWindowsEx 0xFLAGS" instead and counts as accepted, so that a test
// does not end the session it runs in.
bool RequestExitWindows(unsigned flags, const std::optional<std::string>& recordFile);

}  // namespace nox::win32
