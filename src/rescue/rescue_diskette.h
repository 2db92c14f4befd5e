#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace nox {

class InstallView;
struct Session;

// The package files a rescue diskette receives: TUVARDOS.EXE, ZAZUZUD.EXE,
// VADAZED.COM, SECTORS.EXE, OPTIONS.CFG and INSTALL.CFG.
inline constexpr std::array<std::uint8_t, 18> kRescueSelection = {
    1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};

// Empties the diskette in A:, makes it bootable (not on Windows NT), puts
// the suite's DOS scanner with its start-up files on it, marks it with the
// hidden RESCUE.ID and runs the system checker for the running Windows.
// targetDir is the installation's TargetDir.
void CreateRescueDiskette(Session& session, InstallView& view, const std::string& targetDir);

// Whether the diskette in A: may become the rescue diskette: the original
// one (its hidden RESCUE.ID) or a blank one. Otherwise a box says why.
bool AcceptRescueDiskette(Session& session);

}  // namespace nox
