#include "platform/private_profile.h"

#include <string>

namespace nox {

ProfileRecovery RecoverPrivateProfile(FileSystem& files, std::string_view path) {
  const std::string work = std::string(path) + "$";
  if (!files.FileExists(work)) return ProfileRecovery::NothingLeft;
  const auto file = files.GetAttributes(path);
  if (file.ok()) {
    // The file is whole; the work file is a change that never took its
    // place, and the next write makes it again.
    IgnoreError(files.Delete(work));
    return ProfileRecovery::WorkFileDiscarded;
  }
  if (file.error != kErrorFileNotFound) return ProfileRecovery::NothingLeft;
  // A work file is only ever written beside an existing file, so one found
  // alone was written whole before that file went.
  IgnoreError(files.SetAttributes(work, kAttrArchive));
  return files.Rename(work, path) == kErrorSuccess ? ProfileRecovery::FileRestored
                                                   : ProfileRecovery::NothingLeft;
}

}  // namespace nox
