#pragma once

#include <filesystem>
#include <string>

namespace nox {

// Starts the machine's Program Manager peer (noxwall-progman, found beside
// this program) in the background and returns once it answers. False, with
// the reason, when it cannot be started; one that already runs is left as
// it is.
bool StartProgmanPeer(const std::filesystem::path& machineDir, std::string& message);

// Ends the machine's Program Manager peer, as the system ends a program, and
// waits for its end. False, with the reason, when it would not end.
bool StopProgmanPeer(const std::filesystem::path& machineDir, std::string& message);

}  // namespace nox
