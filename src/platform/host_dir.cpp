#include "platform/host_dir.h"

#include <dirent.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/ansi_string.h"
#include "platform/short_names.h"

namespace nox {
namespace {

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
    child.blocked = !bounds.LinkAllowed(full) || stat(full.c_str(), &child.st) != 0;
  }
  return child;
}

}  // namespace

bool HostBounds::Contains(const std::string& realPath) const {
  return UnderDir(realPath, root) || UnderDir(realPath, machine);
}

bool HostBounds::LinkAllowed(const std::string& hostPath) const {
  char* real = realpath(hostPath.c_str(), nullptr);
  if (real == nullptr) return false;
  bool inside = Contains(real);
  std::free(real);
  return inside;
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

Result<std::vector<HostDirEntry>> ListHostDir(const std::string& hostDir) {
  DIR* dir = opendir(hostDir.c_str());
  if (dir == nullptr) {
    return Failure<std::vector<HostDirEntry>>(errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound);
  }
  std::vector<HostDirEntry> entries;
  while (dirent* e = readdir(dir)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    entries.push_back({std::string(n), AnsiFromUtf8(n), e->d_type});
  }
  closedir(dir);
  return Success(std::move(entries));
}

HostChild FindChild(const std::string& hostDir, std::string_view name, const HostBounds& bounds) {
  HostChild missing;
  std::string hostName = Utf8FromAnsi(name);
  struct stat st {};
  if (lstat(JoinHost(hostDir, hostName).c_str(), &st) == 0) {
    return Found(hostDir, std::move(hostName), std::string(name), st, bounds);
  }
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
  if (match == nullptr || lstat(JoinHost(hostDir, match->hostName).c_str(), &st) != 0) return missing;
  return Found(hostDir, match->hostName, match->name, st, bounds);
}

}  // namespace nox
