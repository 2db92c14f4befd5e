#include "engine/copy_package_files.h"

#include <string>

#include "engine/copy_one_file.h"
#include "engine/copy_prompts.h"
#include "engine/path_routines.h"
#include "engine/source_dir.h"
#include "platform/ansi_string.h"
#include "wizard/main_win.h"

namespace nox {

namespace {

constexpr int kPackageCount = static_cast<int>(PackageFiles.size());

// Copies package file number `index` (1-based); returns when it is done,
// skipped or given up.
void CopyPackageFile(TMainWin& win, const SourceDir& source, const std::string& destDir,
                     int index) {
  Session& session = win.session;
  FileSystem& files = session.machine.Files();
  const std::string name(PackageFiles[index - 1]);
  const std::string src = source.Name(name);
  for (;;) {
    win.SetFileProgress(index, kPackageCount);
    if (!files.FileExists(src)) {
      const Button answer =
          AskAbortRetryIgnore(win, Short(name + " is missing from the files package!"));
      if (answer == Button::Retry || answer == Button::Abort) continue;
      if (answer == Button::Ignore) return;
      // Closing the box tries the copy all the same.
    }
    win.ShowStatus(Short("Copying NOXWALL files to " + destDir + ":" + "\r\n" + name));
    const std::string dest = InstalledName(AddPathName(destDir, name));
    win.DEBUG_LBL.text = "B1";
    CopyOneFile(session, src, dest);
    win.DEBUG_LBL.text = "B2";
    if (files.FileExists(dest)) return;
    const Button answer = AskAbortRetryIgnore(win, CouldNotBeCreated(dest));
    if (answer != Button::Retry && answer != Button::Abort) return;
  }
}

}  // namespace

void CopyPackageFiles(TMainWin& win, const std::string& sourceDir, const std::string& destDir,
                      const PackageSelection& selection) {
  const SourceDir source(win.session.machine.Files(), sourceDir);
  win.ShowFileProgress();
  for (int i = 1; i <= kPackageCount; ++i) {
    if (selection[i - 1] == 1) CopyPackageFile(win, source, destDir, i);
  }
  win.HideFileProgress();
}

}  // namespace nox
