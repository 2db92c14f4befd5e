#pragma once

#include <filesystem>
#include <string_view>

#include "platform/emulated/dde/dde_wire.h"

namespace nox::dde {

// Where the server of a service listens: one Unix socket per service in the
// machine's run directory, <machine>/run/dde/<SERVICE>.sock. Nothing when
// the name cannot be a service (empty, or holding a path separator).
std::filesystem::path ServiceDirectory(const std::filesystem::path& machineDir);
std::filesystem::path ServiceSocket(const std::filesystem::path& serviceDir,
                                    std::string_view service);

// Sends one message whole on a non-blocking socket, waiting at most
// timeoutMs for room; false when the peer is gone or does not read.
bool SendMessage(int fd, const Message& message, int timeoutMs);

// Reads whatever has arrived into the reader without blocking; false at the
// end of the stream or on an error.
bool ReadAvailable(int fd, FrameReader& reader);

}  // namespace nox::dde
