#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/registry.h"

namespace nox {

// The value that starts the resident loader at log-on.
void AddRunEntry(Registry& registry, const std::string& targetDir);

// Deletes what the earlier version of the product left in the registry.
// Missing keys and values are no errors; nothing is reported.
void RemoveOldVersionEntries(Registry& registry);

// Restores the open and new commands of the .DOC and .DOT document classes
// that the earlier macro protection had diverted, from their AvmOld
// subkeys. Also deletes that protection's C:\ZAZUZUD.ATV. Nothing is
// reported; each step that fails is skipped.
void RepairDocumentAssociations(Registry& registry, FileSystem& files);

}  // namespace nox
