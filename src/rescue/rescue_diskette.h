#pragma once

#include <array>
#include <cstdint>

namespace nox {

class TMainWin;

// The package files a rescue diskette receives: TUVARDOS.EXE, ZAZUZUD.EXE,
// VADAZED.COM, SECTORS.EXE, OPTIONS.CFG and INSTALL.CFG.
inline constexpr std::array<std::uint8_t, 18> kRescueSelection = {
    1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};

// Empties the diskette in A:, makes it bootable (not on Windows NT), puts
// the suite's DOS scanner with its start-up files on it, marks it with the
// hidden RESCUE.ID and runs the system checker for the running Windows.
void CreateRescueDiskette(TMainWin& win);

}  // namespace nox
