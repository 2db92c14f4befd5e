/*
 * Copies the selected entries of the package list from one source directory, in list order.
 * CopyPackageFile handles each entry: it checks that the source exists, copies it under its
 * installed name and confirms that the destination exists. At either check it asks Abort, Retry or
 * Ignore. The progress bar shows the entry's position in the whole list.
 */
#include "engine/copy_package_files.h"

#include <string>

#include "engine/copy_one_file.h"
#include "engine/copy_prompts.h"
#include "engine/path_routines.h"
#include "engine/source_dir.h"
#include "platform/ansi_string.h"
#include "engine/install_view.h"
#include "session/session.h"

namespace nox {

namespace {

constexpr int kPackageCount = static_cast<int>(PackageFiles.size());

// Copies package file number `index` (1-based); returns when it is done,
// skipped or given up.
void CopyPackageFile(Session& session, InstallView& view, const SourceDir& source, const std::string& destDir,
                     int index) {
  FileSystem& files = session.machine.Files();
  // index is 1-based; CopyPackageFiles passes values from 1 to kPackageCount.
  const std::string name(PackageFiles[index - 1]);
  const std::string src = source.Name(name);
  for (;;) {
    // The bar shows the entry's place in the full list, so unselected entries still advance it.
    view.SetFileProgress(index, kPackageCount);
    if (!files.FileExists(src)) {
      const Button answer =
          AskAbortRetryIgnore(session, view, Short(name + " is missing from the files package!"));
      // Retry and Abort both look for the source again.
      if (answer == Button::Retry || answer == Button::Abort) continue;
      if (answer == Button::Ignore) return;
      // Closing the box tries the copy all the same.
    }
    view.ShowStatus(Short("Copying NOXWALL files to " + destDir + ":" + "\r\n" + name));
    const std::string dest = InstalledName(AddPathName(destDir, name));
    view.SetDebugLabel("B1");
    CopyOneFile(session, src, dest);
    view.SetDebugLabel("B2");
    if (files.FileExists(dest)) return;
    const Button answer = AskAbortRetryIgnore(session, view, CouldNotBeCreated(dest));
    // Success means the destination exists. Retry and Abort copy again, and any other answer gives
    // the file up.
    if (answer != Button::Retry && answer != Button::Abort) return;
  }
}

}  // namespace

void CopyPackageFiles(Session& session, InstallView& view, const std::string& sourceDir, const std::string& destDir,
                      const PackageSelection& selection) {
  const SourceDir source(session.machine.Files(), sourceDir);
  view.ShowFileProgress();
  for (int i = 1; i <= kPackageCount; ++i) {
    // Only an entry whose selection value is exactly 1 is copied.
    if (selection[i - 1] == 1) CopyPackageFile(session, view, source, destDir, i);
  }
  view.HideFileProgress();
}

}  // namespace nox
