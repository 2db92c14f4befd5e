#pragma once

#include <string>

namespace nox {

class TMainWin;

// Walks every fixed drive, A: to Z:, and copies each VACCINE.ATV found to
// a file named secondName in the same directory, showing each directory
// that holds one. A hidden VACCINE.ATV is shown but not copied. The
// current directory is left where the walk ended.
void CopySecondVaccinationFiles(TMainWin& win, const std::string& secondName);

}  // namespace nox
