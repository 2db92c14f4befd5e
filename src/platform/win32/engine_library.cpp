#include "platform/engine_library.h"

#include "platform/win32/av_library.h"

namespace nox {

// A missing library or export is no error of the setup program's: the call
// has nothing to do then.
void CallEngineLibraryOrdinal9() { IgnoreError(win32::CallAvOrdinal9()); }

}  // namespace nox
