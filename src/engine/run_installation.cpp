/*
 * Runs the installation after the wizard's choices are made. TMainWin::RunInstallation drives a
 * fixed sequence of steps that share an Installation record holding the wizard, the session and
 * the target directory in long and short form. The target is created, running suite programs are
 * closed, then the distribution is copied, the system and documents are checked, and executables
 * are vaccinated. The rescue diskette, start-up files, registry values and program group follow,
 * and the final page ends the run. Along the way the progress bar moves from 1 to its maximum of
 * 9.
 */
#include <algorithm>
#include <string>

#include "app/install_progress.h"
#include "engine/copy_distribution.h"
#include "engine/insert_startup_line.h"
#include "engine/installation_tables.h"
#include "engine/path_routines.h"
#include "engine/run_program.h"
#include "engine/second_vaccination_files.h"
#include "integration/nt_service.h"
#include "integration/old_macro_protection.h"
#include "integration/program_group.h"
#include "integration/registry_entries.h"
#include "integration/registry_routines.h"
#include "integration/remove_startup_line.h"
#include "platform/ansi_string.h"
#include "platform/other_windows.h"
#include "platform/private_profile.h"
#include "wizard/main_win.h"

namespace nox {
namespace {

constexpr int kProgressMax = 9;
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 6;

// What the sequence derives from the wizard's choices.
struct Installation {
  TMainWin& win;
  Session& session;
  std::string TargetDir;
  std::string ShortTargetDir;
};

// The position is clamped at Max, so an extra advance cannot push the bar past 9.
void AdvanceProgress(Installation& run, int steps = 1) {
  ProgressBarState& bar = run.win.InstallProgress->ProgressBar;
  bar.Position = std::min(bar.Position + steps, bar.Max);
}

void RunTool(Installation& run, const char* program, const char* params, int show = kShowNormal) {
  RunProgram(run.session, AddPathName(run.TargetDir, program), std::string(params), show, true);
}

void PrepareTargetDirectory(Installation& run) {
  std::string dir = run.win.DirName.text;
  // Only one trailing backslash is dropped: "C:\NOXWL\" becomes "C:\NOXWL", and the wizard's field
  // shows the trimmed name as well.
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  run.win.DirName.text = dir;
  run.TargetDir = dir;
  FileSystem& files = run.session.machine.Files();
  // A plain file that has the target's name is deleted first, so that MakeDir can create the
  // directory in its place.
  if (files.FileExists(dir) && !files.DirectoryExists(dir)) files.Delete(dir);
  files.MakeDir(dir);
}

void ShowProgressWindow(Installation& run) {
  TInstallProgress& progress = *run.win.InstallProgress;
  progress.ProgressBar.Max = kProgressMax;
  // The bar starts at 1. The copy adds 2 to reach 3, and the system check, document check,
  // vaccination, second-vaccination step, rescue diskette and system-file update bring it to 9.
  // The program-group advance is then held at 9.
  progress.ProgressBar.Position = 1;
  progress.Visible = true;
}

// The suite's programs that still run are asked to close, each by the title
// of its window; only the first window of a title is addressed.
void CloseRunningSuitePrograms(Installation& run) {
  for (const RunningSuiteProgram& program : kRunningSuitePrograms) {
    auto window = FindWindowByTitle(run.session.machine, program.title);
    if (window) SendMessageAndWait(*window, program.message);
  }
}

void CheckSystem(Installation& run) {
  // Any OS kind other than Windows 95 or NT runs no check here and only advances the bar.
  if (run.session.OsKind == kOsWindows95) {
    RunTool(run, "ZAZUZUDW.EXE", "/INSTALL /SC /TC");
  } else if (run.session.OsKind == kOsWindowsNt) {
    CallEngineLibraryOrdinal9();
    InstallFilterDriver(run.session, run.TargetDir);
    ReinstallService(run.session, run.TargetDir);
    StartServiceProgram(run.session, run.TargetDir);
    RunTool(run, "NTCHECK.EXE", "/QUIET");
  }
  AdvanceProgress(run);
}

void CheckDocuments(Installation& run) {
  run.win.ShowStatus("Checking document files -- validating macros.");
  RunTool(run, "DAVEVAR.EXE", "/INSTALL /DISABLE /CHECK", kShowMinimized);
  AdvanceProgress(run);
}

void Vaccinate(Installation& run) {
  // The drive is the target's first character. For D:\NOXWL the marker is D:\VACCINE.ATV, and its
  // presence chooses /VERIFY over /SECURE.
  const std::string rootVaccine = run.TargetDir.substr(0, 1) + ":\\VACCINE.ATV";
  if (run.session.machine.Files().FileExists(rootVaccine)) {
    run.win.ShowStatus("Checking and updating the vaccination of hard-disk's executable files.");
    RunTool(run, "TUVAR.EXE", "/VERIFY");
  } else {
    run.win.ShowStatus("Vaccinating hard-disk executable files against viruses.");
    RunTool(run, "TUVAR.EXE", "/SECURE");
  }
  AdvanceProgress(run);
}

// The sequence waits here until the Rescue_Ready button's handler has made
// the diskette and disabled the button.
void WaitForRescueDiskette(Installation& run) {
  TMainWin& win = run.win;
  if (win.CreateRescue.checked) {
    win.SetText(
        "NOXWALL will now create a rescue disk specifically for your computer.\r\n"
        "Please insert in drive A: the rescue diskette that you received with NOXWALL or an "
        "empty, formatted disk. Make sure it is not write-protected and click when you are ready:");
    win.Rescue_Ready.visible = true;
    win.Rescue_Ready.enabled = true;
    win.GiveFocus("Rescue_Ready");
    while (win.Rescue_Ready.enabled) run.session.ui.WaitForEvents(-1);
  }
  AdvanceProgress(run);
}

void ComputeShortTargetDir(Installation& run) {
  auto shortPath = run.session.machine.Files().ShortPath(run.TargetDir);
  // Without a short form the long one serves.
  run.ShortTargetDir = shortPath.ok() ? shortPath.value : run.TargetDir;
  // The trailing backslash lets file names be appended directly: a short form C:\NOXWL becomes
  // C:\NOXWL\, so adding "VADAZED.COM" gives C:\NOXWL\VADAZED.COM.
  if (run.ShortTargetDir.empty() || run.ShortTargetDir.back() != '\\') run.ShortTargetDir += '\\';
}

void RemovePreviousInstallation(Installation& run) {
  Session& session = run.session;
  DeleteOldGroup(run.win);
  RemoveOldVersionEntries(session.machine.Reg());
  // The old start-up lines and macro protection are removed only on Windows 95. The group and the
  // old registry entries are removed on every system.
  if (session.OsKind != kOsWindows95) return;
  for (const char* program : kOldStartupPrograms) RemoveStartupLine(session.machine.Files(), program);
  if (session.machine.Files().FileExists(kSafewordIni)) {
    RepairDocumentAssociations(session.machine.Reg(), session.machine.Files());
    RemoveOldMacroProtection(session);
  }
}

void WriteStartupFiles(Installation& run) {
  Session& session = run.session;
  FileSystem& files = session.machine.Files();
  if (run.win.InstallTSR.checked) {
    InsertStartupLine(files, kAutoexecBat, "C:\\AUTOEXEC.NOW", "VADAZED",
                      Short("LH " + run.ShortTargetDir + "VADAZED.COM"));
    const std::string iosIni = session.machine.System().WindowsDirectory() + "\\IOS.INI";
    if (WritePrivateProfileString(files, "SafeList", "VADAZED.COM      ;", "NOXWALL", iosIni) !=
        kErrorSuccess) {
      // Throwing here means the steps after WriteStartupFiles in RunInstallation do not run.
      throw ProfileError("Unable to write to " + iosIni);
    }
  }
  // Both lines go to the top of AUTOEXEC.BAT, so this one, inserted second, ends up above the
  // VADAZED line. Its backup AUTOEXEC.ATV therefore already holds the VADAZED line.
  InsertStartupLine(files, kAutoexecBat, "C:\\AUTOEXEC.ATV", "ZAZUZUD",
                    Short(run.ShortTargetDir + "ZAZUZUD.EXE" + " /sC /tC"));
}

void WriteRegistryValues(Installation& run) {
  Registry& registry = run.session.machine.Reg();
  // The static VxD value is written only on Windows 95 when the resident program was chosen. The
  // Run entry and the table's values are written in every case.
  if (run.session.OsKind == kOsWindows95 && run.win.InstallTSR.checked) {
    WriteRegString(registry, RegRoot::LocalMachine, "System\\CurrentControlSet\\Services\\VxD\\Va-Dazed",
                   "StaticVxD", Short(run.ShortTargetDir + "VADAZED.VXD"));
  }
  AddRunEntry(registry, run.TargetDir);
  for (const InstallationValue& value : kInstallationValues) {
    WriteRegString(registry, value.root, value.key, value.name, value.data(run.TargetDir));
  }
}

void Finish(Installation& run) {
  TMainWin& win = run.win;
  win.InstallProgress->ProgressBar.Position = kProgressMax;
  win.InstallProgress->Visible = false;
  run.session.ui.ProcessEvents();
  win.SetText(
      "NOXWALL has been successfully installed.\r\nYour computer will now be permanently protected "
      "against viruses, and your files will be checked every day (by default settings).\r\n\r\n"
      "To make NOXWALL's protection effective, the computer must be restarted.");
  win.ShowFinalButtons();
}

}  // namespace

void TMainWin::RunInstallation() {
  Installation run{*this, session, {}, {}};
  SetText("");
  PrepareTargetDirectory(run);
  ShowProgressWindow(run);
  CloseRunningSuitePrograms(run);
  RemovePreviousService(session);
  // Navigation is locked before the copy starts, so the wizard cannot step back from here on.
  Back_But.enabled = false;
  Forward_But.enabled = false;
  CopyDistribution(*this, session.SetupDir, run.TargetDir);
  AdvanceProgress(run, 2);
  ShowStatus("NOXWALL is checking your computer.\r\nPlease wait...");
  CheckSystem(run);
  CheckDocuments(run);
  Vaccinate(run);
  if (DoubleSecure.checked) CopySecondVaccinationFiles(*this, SecondSecureName.text);
  AdvanceProgress(run);
  WaitForRescueDiskette(run);
  ShowStatus("Updating system files...");
  ComputeShortTargetDir(run);
  RemovePreviousInstallation(run);
  if (session.OsKind != kOsWindowsNt) WriteStartupFiles(run);
  WriteRegistryValues(run);
  // The AUTOEXEC.NOW backup from the VADAZED insertion is removed here, once the registry values
  // are written.
  session.machine.Files().Delete("C:\\AUTOEXEC.NOW");
  AdvanceProgress(run);  // document macro protection has no work of its own here
  SendProgramGroupCommands(*this, run.TargetDir);
  AdvanceProgress(run);
  Finish(run);
}

}  // namespace nox
