#pragma once

#include <filesystem>
#include <string_view>

namespace nox {

// Wine reads the volume label of a drive from the file .windows-label at the
// root of its medium, and its serial number from .windows-serial (hex
// digits). The machine's own label stays in machine.ini; these files let
// Wine see the same.
inline constexpr const char* kWineLabelFile = ".windows-label";
inline constexpr const char* kWineSerialFile = ".windows-serial";

// Writes a label (code page 1252) into the medium at root, and a fresh
// serial number unless the medium has one. Throws MachineError.
void WriteWineVolumeFiles(const std::filesystem::path& root, std::string_view label);

}  // namespace nox
