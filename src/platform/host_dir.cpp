/*
 * Resolves names inside host directories for the DOS file layer. A name is first tried as given,
 * then matched against the directory's entries without regard to case, and, if it holds a '~',
 * against the 8.3 aliases ShortNames computes for those entries. A symbolic link is followed only
 * when its real target lies under the bounds' root or machine directory; otherwise the child comes
 * back marked blocked. Listings are read straight through getdents64, and each host name is paired
 * with its AnsiFromUtf8 form, which is the form compared with DOS names.
 */
#include "platform/host_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/ansi_string.h"
#include "platform/short_names.h"

namespace nox {
namespace {

// An empty dir contains nothing. Otherwise path must equal dir or go on with '/' after it: under
// "/a/b" lie "/a/b" and "/a/b/x" but not "/a/bc". The root "/" holds every path that starts with
// it.
bool UnderDir(const std::string& path, const std::string& dir) {
  if (dir.empty()) return false;
  if (path.size() < dir.size() || path.compare(0, dir.size(), dir) != 0) return false;
  return path.size() == dir.size() || path[dir.size()] == '/' || dir == "/";
}

HostChild Found(const std::string& hostDir, std::string hostName, std::string name,
                const struct stat& lst, const HostBounds& bounds) {
  HostChild child;
  child.status = ChildStatus::Found;
  child.hostName = std::move(hostName);
  child.name = std::move(name);
  child.st = lst;
  if (S_ISLNK(lst.st_mode)) {
    std::string full = JoinHost(hostDir, child.hostName);
    // Short-circuit order: a link outside the bounds is never stat'ed, so st keeps its lstat data;
    // an allowed link gets its target's data, and a dangling one is blocked.
    child.blocked = !bounds.LinkAllowed(full) || stat(full.c_str(), &child.st) != 0;
  }
  return child;
}

}  // namespace

bool HostBounds::Contains(const std::string& realPath) const {
  return UnderDir(realPath, root) || UnderDir(realPath, machine);
}

bool HostBounds::LinkAllowed(const std::string& hostPath) const {
  // realpath resolves every link in the path, so a link chain is judged by where it ends. A path
  // that cannot be resolved is refused.
  char* real = realpath(hostPath.c_str(), nullptr);
  if (real == nullptr) return false;
  bool inside = Contains(real);
  std::free(real);
  return inside;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  // A dir that already ends in '/' gets no second one: "/" and "x" give "/x".
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

Result<std::vector<HostDirEntry>> ListHostDir(const std::string& hostDir, struct stat* st) {
  using Listing = std::vector<HostDirEntry>;
  int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // EACCES maps to access denied; every other open failure, including a path that is not a
  // directory, to path not found.
  if (fd < 0) return Failure<Listing>(errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound);
  Listing entries;
  Win32Error error = kErrorSuccess;
  // fstat runs on the descriptor being listed, so the caller's stat describes the same directory
  // even if the path is swapped meanwhile.
  if (st != nullptr && fstat(fd, st) != 0) error = kErrorPathNotFound;
  // Read straight from the kernel: the directory stream of the C library
  // would ask for the directory's stat once more.
  alignas(dirent64) char buffer[32 * 1024];
  for (ssize_t n; error == kErrorSuccess && (n = getdents64(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      error = kErrorPathNotFound;
      break;
    }
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
      // The offset moves on before the dot entries are skipped, so the continue cannot stall the
      // walk.
      at += e->d_reclen;
      std::string_view name = e->d_name;
      if (name == "." || name == "..") continue;
      entries.push_back({std::string(name), AnsiFromUtf8(name), e->d_type});
    }
  }
  close(fd);
  if (error != kErrorSuccess) return Failure<Listing>(error);
  return Success(std::move(entries));
}

HostChild FindChild(const std::string& hostDir, std::string_view name, const HostBounds& bounds) {
  HostChild missing;
  std::string hostName = Utf8FromAnsi(name);
  struct stat st {};
  if (lstat(JoinHost(hostDir, hostName).c_str(), &st) == 0) {
    return Found(hostDir, std::move(hostName), std::string(name), st, bounds);
  }
  // errno is still the one lstat set. ENOTDIR means a component of hostDir is not a directory, so
  // no listing is tried.
  if (errno == ENOTDIR) {
    missing.status = ChildStatus::DirMissing;
    return missing;
  }
  auto listing = ListHostDir(hostDir);
  if (!listing.ok()) {
    missing.status = ChildStatus::DirMissing;
    return missing;
  }
  const std::vector<HostDirEntry>& entries = listing.value;
  const HostDirEntry* match = nullptr;
  for (const HostDirEntry& e : entries) {
    if (SameText(e.name, name)) {
      match = &e;
      break;
    }
  }
  if (match == nullptr && name.find('~') != std::string_view::npos) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const HostDirEntry& e : entries) names.push_back(e.name);
    std::vector<std::string> aliases = ShortNames(names);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!aliases[i].empty() && SameText(aliases[i], name)) {
        match = &entries[i];
        break;
      }
    }
  }
  // The matched entry is lstat'ed again because it may have gone since the listing. On failure the
  // default HostChild comes back, not the DirMissing status of the earlier failures.
  if (match == nullptr || lstat(JoinHost(hostDir, match->hostName).c_str(), &st) != 0) return missing;
  return Found(hostDir, match->hostName, match->name, st, bounds);
}

}  // namespace nox
