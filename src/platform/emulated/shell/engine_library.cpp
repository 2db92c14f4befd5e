#include "platform/engine_library.h"

namespace nox {

// The emulated machine has no AV.DLL: the call has nothing to do.
void CallEngineLibraryOrdinal9() {}

}  // namespace nox
