#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/emulated/machine/machine_ini.h"
#include "platform/file_system.h"

namespace nox {

// The file services of the emulated machine, with DOS semantics enforced
// here rather than by the host: case-insensitive, case-preserving names;
// attributes kept in the user.DOSATTRIB extended attribute as Wine keeps
// them; read-only files refused for writing, deleting and renaming; media
// that are absent, write-protected, full or damaged as machine.ini says.
// "\\SERVER\SHARE\..." names a [Shares] entry; nothing ever resolves
// outside the machine directory. Free space of a drive with a Capacity in
// machine.ini is the capacity less what the files use, otherwise the
// host's. Writes reach the host in large blocks (FlushWrites).
class EmulatedFileSystem : public FileSystem {
 public:
  // driveTypeName answers "floppy", "hd", "cdrom", "network", "ramdisk" or
  // "" for a drive letter (the machine wires it to the registry).
  EmulatedFileSystem(std::filesystem::path machineDir, MachineIni& settings,
                     std::function<std::string(char)> driveTypeName);
};

}  // namespace nox
