/*
 * Looks for VACCINE.ATV in every directory of every fixed drive and copies each one found to a
 * second name beside it. CopySecondVaccinationFiles picks the drives, WalkDrive makes each drive's
 * root the current directory and walks its directories, and BackUpVaccinationFile works on
 * whichever directory is current. That shared current directory is why each copy uses bare file
 * names.
 */
#include "engine/second_vaccination_files.h"

#include <string>

#include "engine/copy_one_file.h"
#include "engine/directory_walk.h"
#include "engine/path_routines.h"
#include "platform/ansi_string.h"
#include "engine/install_view.h"
#include "session/session.h"

namespace nox {

namespace {

constexpr const char* kVaccinationFile = "VACCINE.ATV";
// Drive numbers 0 to 25 stand for the letters A to Z.
constexpr int kDriveCount = 26;

// The current directory's vaccination file, copied unless it is hidden.
void BackUpVaccinationFile(Session& session, InstallView& view, const std::string& secondName) {
  FileSystem& files = session.machine.Files();
  // Directories without the file show no status.
  if (!files.FileExists(kVaccinationFile)) return;
  view.ShowStatus(
      Short("Backing up vaccination files into " + secondName + "\r\n" + files.CurrentDir()));
  const Result<std::uint32_t> attributes = files.GetAttributes(kVaccinationFile);
  // An attribute read that fails counts like a hidden file: the file is not copied, though its
  // directory was already shown.
  if (attributes.ok() && (attributes.value & kAttrHidden) == 0) {
    CopyOneFile(session, kVaccinationFile, secondName);
  }
}

void WalkDrive(Session& session, InstallView& view, char letter, const std::string& secondName) {
  FileSystem& files = session.machine.Files();
  // A drive whose root cannot become the current directory is skipped without a word.
  if (files.ChangeDir(std::string{letter, ':', '\\'}) != kErrorSuccess) return;
  DirectoryWalk walk;
  if (!StartWalk(files, walk)) return;
  // A do-while, so the root itself is searched before NextDirectory moves the walk on.
  do {
    BackUpVaccinationFile(session, view, secondName);
  } while (NextDirectory(session, walk));
}

}  // namespace

void CopySecondVaccinationFiles(Session& session, InstallView& view, const std::string& secondName) {
  FileSystem& files = session.machine.Files();
  for (int drive = 0; drive < kDriveCount; ++drive) {
    // DriveKind takes the drive number. For example, drive 2 is walked as 'A' + 2, which is C:.
    if (DriveKind(files, drive) != kDriveFixed) continue;
    WalkDrive(session, view, static_cast<char>('A' + drive), secondName);
  }
}

}  // namespace nox
