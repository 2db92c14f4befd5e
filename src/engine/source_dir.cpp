/*
 * Names the files of a copy's source either bare or joined to the source, depending on whether the
 * source could become the current directory.
 */
#include "engine/source_dir.h"

#include "engine/path_routines.h"

namespace nox {

SourceDir::SourceDir(FileSystem& files, const std::string& dir) {
  // When the change succeeds, base_ stays empty, and that empty base_ is what makes Name return
  // bare names.
  if (files.ChangeDir(dir) != kErrorSuccess) base_ = dir;
}

std::string SourceDir::Name(std::string_view name) const {
  return base_.empty() ? std::string(name) : AddPathName(base_, name);
}

}  // namespace nox
