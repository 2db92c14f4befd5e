#pragma once

#include <string>

#include "engine/package_files.h"

namespace nox {

class InstallView;
struct Session;

// Copies the package files that the selection takes from sourceDir into
// destDir, asking about each one that is missing or not copied. sourceDir
// stays the current directory.
void CopyPackageFiles(Session& session, InstallView& view, const std::string& sourceDir, const std::string& destDir,
                      const PackageSelection& selection);

}  // namespace nox
