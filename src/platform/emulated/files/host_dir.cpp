/*
 * Looks up DOS names in host directories and lists them, letting symbolic links lead only into the
 * drive or share root and the machine directory. FindChild tries the cheaper checks first: a kept
 * listing, an lstat of the name as given, the case a listing holds, then a full scan compared with
 * SameText, and last the 8.3 aliases of the entries. ScanHostDir reads entries with getdents64 and
 * serves both listing and scanning. HostAnchor turns paths inside the machine directory into paths
 * relative to its open descriptor.
 */
#include "platform/emulated/files/host_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/ansi_string.h"
#include "platform/emulated/files/listing_cache.h"
#include "platform/emulated/files/short_names.h"

namespace nox {
namespace {

// An empty dir holds nothing. "/" needs its own case because IsBelow would look for a second slash
// after it.
bool UnderDir(std::string_view path, std::string_view dir) {
  if (dir.empty()) return false;
  if (dir == "/") return !path.empty() && path.front() == '/';
  return path == dir || IsBelow(path, dir);
}

// lst is the entry's own lstat. A link is followed with stat only when its real target is in
// bounds; blocked is set when it is not, or when that stat fails.
HostChild Found(const std::string& hostDir, std::string hostName, std::string name,
                const struct stat& lst, const HostBounds& bounds) {
  HostChild child;
  child.status = ChildStatus::Found;
  child.hostName = std::move(hostName);
  child.name = std::move(name);
  child.st = lst;
  if (S_ISLNK(lst.st_mode)) {
    std::string full = JoinHost(hostDir, child.hostName);
    child.blocked = !bounds.LinkAllowed(full) || stat(full.c_str(), &child.st) != 0;
  }
  return child;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Calls visit(name, type) for each entry of a host directory but "." and
// "..", until it returns true. Reads straight from the kernel: the C
// library's directory stream would ask for the directory's stat once more.
template <class Visit>
Win32Error ScanHostDir(const std::string& hostDir, const HostAnchor& anchor, struct stat* st, Visit visit) {
  // EACCES becomes access denied; any other open failure becomes path not found.
  const HostAnchor::At at = anchor.Of(hostDir);
  int fd = openat(at.fd, at.path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound;
  Win32Error error = kErrorSuccess;
  if (st != nullptr && fstat(fd, st) != 0) error = kErrorPathNotFound;
  alignas(dirent64) char buffer[32 * 1024];
  bool stop = false;
  while (error == kErrorSuccess && !stop) {
    // A return of 0 ends the directory; a negative one is an error.
    ssize_t n = getdents64(fd, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0) error = kErrorPathNotFound;
      break;
    }
    for (ssize_t at = 0; at < n && !stop;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
      // Records vary in length, and d_reclen steps to the next one.
      at += e->d_reclen;
      std::string_view name = e->d_name;
      if (name != "." && name != "..") stop = visit(name, e->d_type);
    }
  }
  close(fd);
  return error;
}

}  // namespace

// A path strictly below the anchor's dir becomes relative to its descriptor: dir /m with path
// /m/c/X gives the descriptor and "c/X". Any other path, and every path when no descriptor is
// held, stays absolute with AT_FDCWD.
HostAnchor::At HostAnchor::Of(const std::string& hostPath) const {
  if (fd != AT_FDCWD && hostPath.size() > dir.size() + 1 && IsBelow(hostPath, dir)) {
    return {fd, hostPath.c_str() + dir.size() + 1};
  }
  return {AT_FDCWD, hostPath.c_str()};
}

// follow false makes this an lstat.
int HostAnchor::Stat(const std::string& hostPath, struct stat* st, bool follow) const {
  const At at = Of(hostPath);
  return fstatat(at.fd, at.path, st, follow ? 0 : AT_SYMLINK_NOFOLLOW);
}

bool HostBounds::Contains(const std::string& realPath) const {
  return UnderDir(realPath, root) || UnderDir(realPath, machine);
}

// An empty result means the link is dangling.
bool HostBounds::LinkAllowed(const std::string& hostPath) const {
  const std::string real = RealHostPath(hostPath);
  return !real.empty() && Contains(real);
}

std::string RealHostPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out = real;
  std::free(real);
  return out;
}

// /a/b is below /a; /ab and /a itself are not.
bool IsBelow(std::string_view path, std::string_view dir) {
  return path.size() > dir.size() && path[dir.size()] == '/' && path.compare(0, dir.size(), dir) == 0;
}

// A slash is added unless dir already ends in one, so an empty dir gives "/name".
std::string JoinHost(const std::string& dir, const std::string& name) {
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path += dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

Result<std::vector<HostDirEntry>> ListHostDir(const std::string& hostDir, struct stat* st,
                                              const HostAnchor& anchor) {
  std::vector<HostDirEntry> entries;
  // The visitor returns false, so the scan runs to the end.
  Win32Error error = ScanHostDir(hostDir, anchor, st, [&](std::string_view name, unsigned char type) {
    entries.push_back({std::string(name), AnsiFromUtf8(name), type});
    return false;
  });
  if (error != kErrorSuccess) return Failure<std::vector<HostDirEntry>>(error);
  return Success(std::move(entries));
}

HostChild FindChild(const std::string& hostDir, std::string_view name, const HostBounds& bounds,
                    const ListingCache* listings, const HostAnchor& anchor) {
  HostChild missing;
  // A name with '~' may be an 8.3 alias that no listing holds, so the cache is not asked about it.
  const bool mayBeListed = listings != nullptr && name.find('~') == std::string_view::npos;
  using Answer = ListingCache::Answer;
  std::string matchName;
  Answer known = mayBeListed ? listings->Peek(hostDir, name, matchName) : Answer::Unknown;
  // A name that a kept listing lacks needs only the check that the
  // directory is unchanged, not a look-up of its own.
  if (known == Answer::Missing) {
    // If the directory changed since it was listed, the cached answer is dropped and the name is
    // looked up.
    if (listings->Unchanged(hostDir, anchor)) return missing;
    known = Answer::Unknown;
  }
  std::string hostName = Utf8FromAnsi(name);
  struct stat st {};
  if (anchor.Stat(JoinHost(hostDir, hostName), &st, false) == 0) {
    return Found(hostDir, std::move(hostName), std::string(name), st, bounds);
  }
  // ENOTDIR means some component of hostDir is not a directory, which is reported as the directory
  // missing.
  if (errno == ENOTDIR) {
    missing.status = ChildStatus::DirMissing;
    return missing;
  }
  // Listed under another case, if the listing still holds.
  if (known == Answer::Found && listings->Unchanged(hostDir, anchor) &&
      anchor.Stat(JoinHost(hostDir, matchName), &st, false) == 0) {
    return Found(hostDir, matchName, AnsiFromUtf8(matchName), st, bounds);
  }
  matchName.clear();
  // Names of plain ASCII need no conversion to be compared.
  Win32Error error = ScanHostDir(hostDir, anchor, nullptr, [&](std::string_view entry, unsigned char) {
    if (IsAscii(entry) ? SameText(entry, name) : SameText(AnsiFromUtf8(entry), name)) {
      matchName = entry;
      return true;
    }
    return false;
  });
  // A directory that cannot be opened or read is treated as missing.
  if (error != kErrorSuccess) {
    missing.status = ChildStatus::DirMissing;
    return missing;
  }
  // The matched entry may have gone between the scan and this lstat; it then counts as missing.
  if (!matchName.empty() && lstat(JoinHost(hostDir, matchName).c_str(), &st) == 0) {
    return Found(hostDir, matchName, AnsiFromUtf8(matchName), st, bounds);
  }
  if (name.find('~') == std::string_view::npos) return missing;
  // Perhaps the 8.3 alias of a long name.
  auto listing = ListHostDir(hostDir);
  if (!listing.ok()) return missing;
  const std::vector<HostDirEntry>& entries = listing.value;
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const HostDirEntry& e : entries) names.push_back(e.name);
  // The aliases are indexed like names, and an empty alias is skipped.
  const std::vector<std::string> aliases = ShortNames(names);
  const HostDirEntry* match = nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!aliases[i].empty() && SameText(aliases[i], name)) {
      match = &entries[i];
      break;
    }
  }
  if (match == nullptr || lstat(JoinHost(hostDir, match->hostName).c_str(), &st) != 0) return missing;
  return Found(hostDir, match->hostName, match->name, st, bounds);
}

}  // namespace nox
