#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32_error.h"

namespace nox {

// Where a DOS path starts before its components are applied.
enum class DosAnchor {
  DriveRoot,     // "C:\DIR"
  DriveCurrent,  // "C:DIR": the drive's current directory
  CurrentRoot,   // "\DIR": the root of the current drive (or share)
  Current,       // "DIR": the current directory
  Unc,           // "\\SERVER\SHARE\DIR"
};

// A DOS path split into its anchor and raw components ("." and ".." kept).
struct ParsedDosPath {
  DosAnchor anchor = DosAnchor::Current;
  char drive = 0;  // upper case; for the drive anchors only
  std::string server, share;
  std::vector<std::string> parts;
  bool trailingSeparator = false;
};

// An absolute place on the machine: a drive or a share plus the names of
// the directories below its root. A location never climbs above its root.
struct DosLocation {
  char drive = 0;  // 'A'..'Z', or 0 for a share
  std::string server, share;
  std::vector<std::string> parts;

  bool IsUnc() const { return drive == 0; }
  bool IsRoot() const { return parts.empty(); }
  // The same drive or share (names compared without regard to case).
  bool SameRoot(const DosLocation& other) const;
};

// Splits a path at '\' and '/'. Fails with kErrorPathNotFound for an empty
// path, kErrorInvalidName for a character that no name may hold
// (<>:"|?* and control characters; ? and * are allowed in the last
// component when wildcardLast is set), kErrorBadNetPath for a share path
// without a share name and kErrorFilenameTooLong for a component beyond
// 255 characters.
Result<ParsedDosPath> ParseDosPath(std::string_view path, bool wildcardLast = false);

// The current directories that relative paths are taken against.
class CurrentDirs {
 public:
  virtual ~CurrentDirs() = default;
  virtual const DosLocation& Current() const = 0;
  virtual const DosLocation& CurrentOf(char drive) const = 0;
};

// The absolute location of a parsed path: "." is dropped, ".." removes the
// previous name but never the root, and trailing dots and blanks of a name
// are dropped as Windows does.
DosLocation Absolute(const ParsedDosPath& path, const CurrentDirs& dirs);

// "C:\", "C:\DIR\FILE", "\\SERVER\SHARE\" or "\\SERVER\SHARE\DIR".
std::string FormatDosPath(const DosLocation& location);

// What is left of a path after its last backslash or colon: the file name.
std::string_view FileNameOf(std::string_view path);

}  // namespace nox
