#include "engine/second_vaccination_files.h"

#include <string>

#include "engine/copy_one_file.h"
#include "engine/directory_walk.h"
#include "engine/path_routines.h"
#include "platform/ansi_string.h"
#include "wizard/main_win.h"

namespace nox {

namespace {

constexpr const char* kVaccinationFile = "VACCINE.ATV";
constexpr int kDriveCount = 26;

// The current directory's vaccination file, copied unless it is hidden.
void BackUpVaccinationFile(TMainWin& win, const std::string& secondName) {
  FileSystem& files = win.session.machine.Files();
  if (!files.FileExists(kVaccinationFile)) return;
  win.ShowStatus(
      Short("Backing up vaccination files into " + secondName + "\r\n" + files.CurrentDir()));
  const Result<std::uint32_t> attributes = files.GetAttributes(kVaccinationFile);
  if (attributes.ok() && (attributes.value & kAttrHidden) == 0) {
    CopyOneFile(win.session, kVaccinationFile, secondName);
  }
}

void WalkDrive(TMainWin& win, char letter, const std::string& secondName) {
  FileSystem& files = win.session.machine.Files();
  if (files.ChangeDir(std::string{letter, ':', '\\'}) != kErrorSuccess) return;
  DirectoryWalk walk;
  if (!StartWalk(files, walk)) return;
  do {
    BackUpVaccinationFile(win, secondName);
  } while (NextDirectory(win.session, walk));
}

}  // namespace

void CopySecondVaccinationFiles(TMainWin& win, const std::string& secondName) {
  FileSystem& files = win.session.machine.Files();
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (DriveKind(files, drive) != kDriveFixed) continue;
    WalkDrive(win, static_cast<char>('A' + drive), secondName);
  }
}

}  // namespace nox
