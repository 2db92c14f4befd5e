#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32_error.h"

namespace nox {

// The host directories that a DOS path may reach: the root of its drive or
// share, and the machine directory. A symbolic link is followed only when
// its target stays inside one of them. The bounds view strings that their
// maker keeps.
struct HostBounds {
  std::string_view root;
  std::string_view machine;

  bool Contains(const std::string& realPath) const;
  // Whether the symbolic link at hostPath leads somewhere allowed.
  bool LinkAllowed(const std::string& hostPath) const;
};

// Where host calls on paths inside the machine directory start: an open
// descriptor of that directory, so that the kernel does not walk the
// machine's own path again on every call. The machine directory itself
// stays in place while a program runs on it. The anchor views a string that
// its maker keeps; a default anchor leaves paths as they are.
struct HostAnchor {
  int fd = AT_FDCWD;
  std::string_view dir;

  struct At {
    int fd;
    const char* path;
  };
  // The descriptor and path to hand to an *at call for a host path.
  At Of(const std::string& hostPath) const;
  int Stat(const std::string& hostPath, struct stat* st, bool follow) const;
};

// One entry of a host directory.
struct HostDirEntry {
  std::string hostName;  // as stored on the host (UTF-8)
  std::string name;      // the same in code page 1252
  unsigned char type;    // DT_* of the entry, DT_UNKNOWN when the host does not say
};

// A name of the host's own that DOS listings leave out: one that begins
// with a dot, such as the .windows-label and .windows-serial files in which
// Wine keeps a drive's volume label and serial number. "." and ".." are not
// such names.
inline bool IsHostDotFile(std::string_view hostName) {
  return hostName.size() > 1 && hostName[0] == '.' && hostName != "..";
}

// The entries of a host directory, "." and ".." left out, and the
// directory's own stat when st is given. Fails with kErrorPathNotFound when
// it is not a directory.
Result<std::vector<HostDirEntry>> ListHostDir(const std::string& hostDir, struct stat* st = nullptr,
                                              const HostAnchor& anchor = {});

enum class ChildStatus { Found, Missing, DirMissing };

// A name looked up in a host directory without regard to case.
struct HostChild {
  ChildStatus status = ChildStatus::Missing;
  std::string hostName;  // host name when found
  std::string name;      // the name as stored (code page 1252) when found
  struct stat st {};     // followed stat when found and allowed
  bool blocked = false;  // a link that is dangling or leads out of bounds
};

class ListingCache;

// A name that the kept listing of an unchanged directory lacks is missing
// at once. Otherwise tries the name as given with one lstat, then the case
// the listing holds it under, then scans the directory for a name that
// differs only in case, then for a matching 8.3 alias.
HostChild FindChild(const std::string& hostDir, std::string_view name, const HostBounds& bounds,
                    const ListingCache* listings = nullptr, const HostAnchor& anchor = {});

std::string JoinHost(const std::string& dir, const std::string& name);

// Whether a host path lies below a directory (not the directory itself).
bool IsBelow(std::string_view path, std::string_view dir);

// The host path with every link followed; empty when it leads nowhere.
std::string RealHostPath(const std::string& path);

}  // namespace nox
