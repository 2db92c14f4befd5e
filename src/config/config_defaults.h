#pragma once

#include <cstddef>

#include "config/config_record.h"

namespace nox {

// The built-in administrator password.
inline constexpr const char* kDefaultAdminPassword = "GUARD";

inline constexpr const char* kDefaultExtToCheck = "DOC;DOT;XL?";
inline constexpr const char* kDefaultInstallAlertMsg =
    "Suspicious macros detected during installation. Please call the administrator.";
inline constexpr const char* kDefaultOptionsAlertMsg =
    "Suspicious macros detected. Please call the administrator!";
inline constexpr const char* kDefaultInstallPath = "C:\\NOXWL";

// Writes the built-in defaults into both records, the installation record
// first; the everyday record copies most of its values from it. Fields
// without a default (the checksum slot, the reserved areas and the tails
// but for the everyday record's word at 1843) keep what they held.
void SetDefaultOptions(ConfigState& config);

// A fresh record of one of the two files, as a distribution is prepared:
// zero-filled, every default in place, and the installation switches
// 1, 0, 0, 0 in an INSTALL.CFG record.
ConfigRecord NewConfigRecord(std::size_t size);

}  // namespace nox
