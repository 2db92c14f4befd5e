#pragma once

#include <string>

namespace nox {

class InstallView;
struct Session;

// Walks every fixed drive, A: to Z:, and copies each VACCINE.ATV found to
// a file named secondName in the same directory, showing each directory
// that holds one. A hidden VACCINE.ATV is shown but not copied. The
// current directory is left where the walk ended.
void CopySecondVaccinationFiles(Session& session, InstallView& view, const std::string& secondName);

}  // namespace nox
