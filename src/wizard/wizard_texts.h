/*
 * Compile-time string constants for the wizard: the paths, registry key and file names it reads or
 * writes, and the texts of its message boxes and button captions. Being inline constexpr, each has
 * a single definition however many files include the header.
 */
#pragma once

namespace nox {

// Fixed places and names the wizard works with.
inline constexpr const char* kProgramFilesDir = "C:\\Program Files";
inline constexpr const char* kDefaultInstallDirName = "NOXWL";
inline constexpr const char* kPreviousInstallKey = "SOFTWARE\\KORVANE\\NOXWALL\\Settings";
inline constexpr const char* kSettingsDirectoryValue = "Directory";
inline constexpr const char* kDefaultSecondName = "SECOND.ATV";
inline constexpr const char* kSecondNameExtension = "ATV";
inline constexpr const char* kSecondNameRoot = "C:\\";
// StartSetup's network run writes the LAN version line here, and ignores any failure to write it.
inline constexpr const char* kNetworkMarkerFile = "C:\\TUVAR.LAN";

// Texts of the wizard's boxes and captions.
inline constexpr const char* kApplicationTitlePrefix = "NOXWALL Installation for ";
inline constexpr const char* kWrongVersionMessage =
    "You are using a wrong version of NOXWALL!\r\n"
    "Please obtain the correct version for your operating system: ";
inline constexpr const char* kAbortQuestion = "Do you want to abort installation?";
inline constexpr const char* kCannotCreateDirMessage =
    "Impossible to create the indicated directory! \r\nPlease choose another one.";
inline constexpr const char* kInsufficientSpaceMessage =
    "Insufficient free space on target drive.\r\nPlease free some space or choose another drive.";
inline constexpr const char* kBadSecondNameMessage =
    "The file name you indicated cannot be created.\r\nPlease choose another file name.";
// The ampersand marks the caption's accelerator letter, as Windows buttons use it.
inline constexpr const char* kNextCaption = "&Next >";
inline constexpr const char* kInstallCaption = "&Install >>";

}  // namespace nox
