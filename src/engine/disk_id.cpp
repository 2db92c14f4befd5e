/*
 * Reads the first bytes of a diskette identification file into the DiskId that is kept across
 * diskettes.
 */
#include "engine/disk_id.h"

namespace nox {

bool DiskId::Read(FileSystem& files, std::string_view path) {
  Result<DosFile> file = files.Open(path, OpenMode::Read);
  if (!file.ok()) return false;
  std::size_t have = 0;
  while (have < bytes.size()) {
    const Result<std::size_t> got = file.value.Read(bytes.data() + have, bytes.size() - have);
    if (!got.ok()) return false;
    // Reaching end of file stops the loop early and still counts as success.
    if (got.value == 0) break;
    have += got.value;
  }
  return true;
}

}  // namespace nox
