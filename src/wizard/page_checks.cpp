#include <cctype>
#include <cstdint>

#include "engine/path_routines.h"
#include "session/message_boxes.h"
#include "wizard/main_win.h"
#include "wizard/wizard_texts.h"

namespace nox {

namespace {

constexpr std::uint64_t kMinimumFreeBytes = 5'000'000;

}  // namespace

bool TMainWin::CheckDirectory() {
  FileSystem& files = session.machine.Files();
  DirName.visible = false;
  CheckCreatedDir.clear();

  // A directory the page made only for showing is removed again while it
  // is empty; standing in its root lets it go.
  if (!PageCreatedDir.empty()) {
    IgnoreError(files.ChangeDir("\\"));
    IgnoreError(files.RemoveDir(PageCreatedDir));
  }

  const std::string& dir = DirName.text;
  if (dir.empty()) {
    ShowPlainMessage(session, kCannotCreateDirMessage);
    return false;
  }

  bool ok = true;
  if (files.ChangeDir(dir) != kErrorSuccess) {
    Win32Error error = files.MakeDir(dir);
    if (error == kErrorSuccess) {
      CheckCreatedDir = dir;
    } else if (error != kErrorAccessDenied) {
      // Access denied is let through: the directory may exist out of reach.
      ShowPlainMessage(session, kCannotCreateDirMessage);
      ok = false;
    }
  }

  char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(dir[0])));
  Result<std::uint64_t> free = Failure<std::uint64_t>(kErrorInvalidDrive);
  if (drive >= 'A' && drive <= 'Z') free = files.FreeSpace(drive);
  if (!free.ok() || free.value < kMinimumFreeBytes) {
    ShowPlainMessage(session, kInsufficientSpaceMessage);
    return false;
  }
  return ok;
}

bool TMainWin::CheckSecondName() {
  FileSystem& files = session.machine.Files();
  bool ok = false;
  if (!SecondSecureName.text.empty()) {
    std::string path = AddPathName(kSecondNameRoot, SecondSecureName.text);
    // An existing file must be writable; a new name must be creatable, and
    // the trial file goes again at once.
    Result<DosFile> probe = files.Open(path, OpenMode::ReadWrite);
    if (probe.ok()) {
      IgnoreError(probe.value.Close());
      ok = true;
    } else if (probe.error == kErrorFileNotFound) {
      Result<DosFile> created = files.Create(path);
      if (created.ok()) {
        IgnoreError(created.value.Close());
        IgnoreError(files.Delete(path));
        ok = true;
      }
    }
  }
  if (!ok) ShowPlainMessage(session, kBadSecondNameMessage);
  return ok;
}

}  // namespace nox
