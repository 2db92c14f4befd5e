#pragma once

namespace nox {

// AV.DLL, the suite's closed library: calls its function exported under
// ordinal 9, with no arguments; its result is not used. A backend without
// the library does nothing.
void CallEngineLibraryOrdinal9();

}  // namespace nox
