#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace nox {

// Makes the source of a copy the current directory, where the copy routines
// list it and find its files by bare name.
class SourceDir {
 public:
  SourceDir(FileSystem& files, const std::string& dir);

  // How a file of the source is named: bare, or joined to the source when
  // it could not become the current directory (so that it is still the
  // source that is read, never whatever directory was current).
  std::string Name(std::string_view name) const;

 private:
  std::string base_;
};

}  // namespace nox
