#pragma once

#include <string>

namespace nox {

class InstallView;
struct Session;

// Copies the whole distribution from sourceDir into destDir, diskette by
// diskette: each diskette is recognised by its DISK.ID and asked for by
// number, unless the session reads the distribution from one directory.
// Then, when the options include the Administrator's Toolkit and the
// diskettes did not bring it, its disk is asked for and copied too.
// Progress shows in the wizard's text box and file bar; every failure has
// been put to the user before this returns. sourceDir stays the current
// directory.
void CopyDistribution(Session& session, InstallView& view, const std::string& sourceDir, const std::string& destDir);

}  // namespace nox
