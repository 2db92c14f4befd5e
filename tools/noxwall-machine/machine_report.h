#pragma once

#include <ostream>

#include "platform/emulated/machine/emulated_machine.h"

namespace nox {

// Prints what a machine holds: its system, its computer name, its drives
// with their types, media and capacities, and the files of every removable
// medium in a drive.
void ReportMachine(EmulatedMachine& machine, std::ostream& out);

}  // namespace nox
