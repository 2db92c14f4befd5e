#pragma once

#include "session/session.h"

namespace nox {

inline constexpr const char* kSafewordIni = "C:\\SAFEWORD.INI";
inline constexpr const char* kDavevarRef = "C:\\DAVEVAR.REF";

// Undoes the earlier document macro protection: the user is told to point
// the clean-up template MACREMOV.DOT at the documents to treat, the
// template is opened and waited for, and the protection's marker files go.
bool RemoveOldMacroProtection(Session& session);

}  // namespace nox
