/*
 * Builds and checks the rescue diskette in drive A:. CreateRescueDiskette runs its steps in order:
 * a write test that may end the whole step, emptying the root, the DOS system transfer except on
 * Windows NT, the package's rescue selection, the startup files with a hidden RESCUE.ID, and a
 * check program chosen by OsKind. AcceptRescueDiskette takes a diskette that carries a hidden
 * RESCUE.ID or has at least kBlankDisketteFree bytes free.
 */
#include "rescue/rescue_diskette.h"

#include <string>
#include <vector>

#include "engine/copy_package_files.h"
#include "engine/path_routines.h"
#include "session/message_boxes.h"
#include "engine/run_program.h"
#include "platform/ansi_string.h"
#include "platform/dos_path.h"
#include "platform/text_file.h"
#include "engine/install_view.h"
#include "session/session.h"

namespace nox {
namespace {

const std::vector<std::string> kConfigSysLines = {"FILES=40", "BUFFERS=40"};
const std::vector<std::string> kAutoexecLines = {
    "@Echo Off", "PATH=A:\\", "ZAZUZUD /sC /tA /~", "TUVARDOS /~", "VADAZED.COM"};

// RESCUE.ID: a text that a display stops showing at the two end-of-file
// marks, then the diskette's mark.
constexpr std::string_view kRescueId{"THIS FILE IS!\x1a\x1a\xe8\xf3\xff\x00\x07\x07\x07", 22};

// Bytes free at or above which a diskette counts as blank: 999999 free is refused, 1000000
// accepted.
constexpr std::uint64_t kBlankDisketteFree = 1000000;

// The write test: only the creation of the work file counts. False when the
// user gave up the rescue diskette.
bool DisketteWritable(Session& session) {
  FileSystem& files = session.machine.Files();
  for (;;) {
    // A failed create is taken as write protection, whatever the error.
    auto probe = files.Create("A:TMP.SEC");
    if (probe.ok()) {
      IgnoreError(probe.value.Close());
      IgnoreError(files.Delete("A:TMP.SEC"));
      return true;
    }
    Button answer = session.ui.ShowMessage(MessageKind::Error, session.ApplicationTitle,
                                           "Disk is write-protected!", {Button::Abort, Button::Retry});
    if (answer == Button::Retry) continue;
    // Answering no returns to the write test.
    if (AskYesNo(session, "Do you want to abort installation?")) {
      ShowPlainMessage(session, "Warning! The rescue diskette has not been created!");
      return false;
    }
  }
}

// Everything in the root goes, hidden, system and read-only files too;
// subdirectories and the volume label cannot be deleted and stay.
void EmptyDiskette(FileSystem& files) {
  auto search = files.FindFirst("A:\\*.*", kAttrAnyFile);
  if (!search.ok()) return;
  do {
    const std::string path = "A:\\" + search.value.Current().name;
    // Read-only, hidden and system attributes are cleared first, since a read-only file refuses
    // deletion.
    IgnoreError(files.SetAttributes(path, kAttrNormal));
    IgnoreError(files.Delete(path));
  } while (search.value.Next() == kErrorSuccess);
}

// The DOS system goes from C: to A: through SYSCA.PIF; the interpreter that
// COMSPEC names tells whether it arrived whole.
void TransferSystem(Session& session, InstallView& view, const std::string& targetDir) {
  FileSystem& files = session.machine.Files();
  // The short form of the COMSPEC path; its file name is what the transfer must place on A:.
  const std::string comSpec = Short(session.machine.System().ComSpec());
  const std::string interpreter = std::string(FileNameOf(comSpec));
  const std::string onDiskette = "A:\\" + interpreter;
  for (;;) {
    RunProgram(session, AddPathName(targetDir, "SYSCA.PIF"), std::string("C: A:"), ShowMode::Normal, ProgramWait::UntilEnd);
    std::uint64_t expectedSize = 0;
    if (auto source = files.Open(comSpec, OpenMode::Read); source.ok()) {
      // If COMSPEC cannot be opened, the expected size stays 0.
      expectedSize = source.value.Size().value;
    }
    auto placed = files.FindFirst(onDiskette, kAttrAnyFile);
    if (!placed.ok()) {
      Button answer = session.ui.ShowMessage(MessageKind::Warning, session.ApplicationTitle,
                                             "System could not be transferred to drive A:!",
                                             {Button::Abort, Button::Retry, Button::Ignore});
      // Retry runs SYSCA.PIF again; Abort also calls view.Abort_ButClick(), and both Abort and
      // Ignore fall through to the warning below.
      if (answer == Button::Retry) continue;
      if (answer == Button::Abort) view.Abort_ButClick();
    }
    // A missing copy, or one whose size differs from the source, brings the warning that the
    // diskette will not start.
    if (!placed.ok() || placed.value.Current().size != expectedSize) {
      ShowPlainMessage(session, Short("The system file " + interpreter +
                          " has not been correctly copied to A:\r\nYour rescue diskette will not be bootable!"));
    }
    return;
  }
}

void WriteRescueFiles(FileSystem& files) {
  IgnoreError(WriteTextLines(files, "A:\\CONFIG.SYS", kConfigSysLines));
  IgnoreError(WriteTextLines(files, "A:\\AUTOEXEC.BAT", kAutoexecLines));
  IgnoreError(WriteWholeFile(files, "A:\\RESCUE.ID", kRescueId));
  // Hidden is the mark AcceptRescueDiskette looks for.
  IgnoreError(files.SetAttributes("A:\\RESCUE.ID", kAttrHidden));
}

void RunSystemChecker(Session& session, const std::string& targetDir) {
  // Other OsKind values run no checker.
  if (session.OsKind == kOsWindows95) {
    RunProgram(session, AddPathName(targetDir, "ZAZUZUDW.EXE"), std::string("/sC /tA /INSTALL"), ShowMode::Normal, ProgramWait::UntilEnd);
  } else if (session.OsKind == kOsWindowsNt) {
    RunProgram(session, AddPathName(targetDir, "NTCHECK.EXE"), std::string("A:\\ /QUIET"), ShowMode::Normal, ProgramWait::UntilEnd);
  }
}

}  // namespace

void CreateRescueDiskette(Session& session, InstallView& view, const std::string& targetDir) {
  view.ShowStatus("Preparing a rescue diskette for your computer.\r\nPlease wait...");
  if (!DisketteWritable(session)) return;
  FileSystem& files = session.machine.Files();
  EmptyDiskette(files);
  // Under Windows NT no DOS system is put on the diskette.
  if (session.OsKind != kOsWindowsNt) TransferSystem(session, view, targetDir);
  CopyPackageFiles(session, view, targetDir, "A:\\", kRescueSelection);
  WriteRescueFiles(files);
  RunSystemChecker(session, targetDir);
}

bool AcceptRescueDiskette(Session& session) {
  FileSystem& files = session.machine.Files();
  {
    auto listing = files.FindFirst("A:\\*.*", kAttrAnyFile);
    // Not found or no more files means a readable but empty diskette; any other error is reported
    // as no diskette.
    if (!listing.ok() && listing.error != kErrorFileNotFound && listing.error != kErrorNoMoreFiles) {
      ShowPlainMessage(session, "No diskette inserted in drive A:!");
      return false;
    }
  }
  auto mark = files.GetAttributes("A:\\RESCUE.ID");
  // A RESCUE.ID that is not hidden does not count.
  bool rescueDiskette = mark.ok() && (mark.value & kAttrHidden) != 0;
  auto free = files.FreeSpace('A');
  bool blankDiskette = free.ok() && free.value >= kBlankDisketteFree;
  if (!rescueDiskette && !blankDiskette) {
    ShowPlainMessage(session, "This is not the original rescue diskette");
    return false;
  }
  return true;
}

}  // namespace nox
