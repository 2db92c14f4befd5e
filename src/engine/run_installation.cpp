#include <algorithm>
#include <string>

#include "engine/run_installation.h"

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
#include "platform/engine_library.h"
#include "platform/other_windows.h"
#include "platform/private_profile.h"

namespace nox {
namespace {

constexpr int kProgressMax = 9;

// One run of the sequence: the user's choices and what it derives from them.
struct Installation {
  Session& session;
  const InstallChoices& choices;
  InstallView& view;
  DdeConversation& conversation;
  const std::string& TargetDir;
  std::string ShortTargetDir;
};

void AdvanceProgress(Installation& run, int steps = 1) { run.view.AdvanceProgress(steps); }

void RunTool(Installation& run, const char* program, const char* params, ShowMode show = ShowMode::Normal) {
  RunProgram(run.session, AddPathName(run.TargetDir, program), std::string(params), show, ProgramWait::UntilEnd);
}

void PrepareTargetDirectory(Installation& run) {
  const std::string& dir = run.TargetDir;
  FileSystem& files = run.session.machine.Files();
  if (files.FileExists(dir) && !files.DirectoryExists(dir)) IgnoreError(files.Delete(dir));
  // An existing directory, or one that cannot be made, is no reason to stop.
  IgnoreError(files.MakeDir(dir));
}

// The suite's programs that still run are asked to close, each by the title
// of its window; only the first window of a title is addressed.
void CloseRunningSuitePrograms(Installation& run) {
  for (const RunningSuiteProgram& program : kRunningSuitePrograms) {
    const auto window = FindWindowByTitle(run.session.machine, program.title);
    if (window) SendMessageAndWait(*window, program.message);
  }
}

void CheckSystem(Installation& run) {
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
  run.view.ShowStatus("Checking document files -- validating macros.");
  RunTool(run, "DAVEVAR.EXE", "/INSTALL /DISABLE /CHECK", ShowMode::Minimize);
  AdvanceProgress(run);
}

void Vaccinate(Installation& run) {
  const std::string rootVaccine = run.TargetDir.substr(0, 1) + ":\\VACCINE.ATV";
  if (run.session.machine.Files().FileExists(rootVaccine)) {
    run.view.ShowStatus("Checking and updating the vaccination of hard-disk's executable files.");
    RunTool(run, "TUVAR.EXE", "/VERIFY");
  } else {
    run.view.ShowStatus("Vaccinating hard-disk executable files against viruses.");
    RunTool(run, "TUVAR.EXE", "/SECURE");
  }
  AdvanceProgress(run);
}

// The sequence waits here until the Rescue_Ready button's handler has made
// the diskette and disabled the button.
void WaitForRescueDiskette(Installation& run) {
  if (run.choices.CreateRescue) {
    run.view.SetText(
        "NOXWALL will now create a rescue disk specifically for your computer.\r\n"
        "Please insert in drive A: the rescue diskette that you received with NOXWALL or an "
        "empty, formatted disk. Make sure it is not write-protected and click when you are ready:");
    run.view.WaitForRescueDiskette();
  }
  AdvanceProgress(run);
}

void ComputeShortTargetDir(Installation& run) {
  auto shortPath = run.session.machine.Files().ShortPath(run.TargetDir);
  // Without a short form the long one serves.
  run.ShortTargetDir = shortPath.ok() ? shortPath.value : run.TargetDir;
  if (run.ShortTargetDir.empty() || run.ShortTargetDir.back() != '\\') run.ShortTargetDir += '\\';
}

void RemovePreviousInstallation(Installation& run) {
  Session& session = run.session;
  run.conversation.DeleteOldGroup();
  RemoveOldVersionEntries(session.machine.Reg());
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
  if (run.choices.InstallTSR) {
    InsertStartupLine(files, kAutoexecBat, "C:\\AUTOEXEC.NOW", "VADAZED",
                      Short("LH " + run.ShortTargetDir + "VADAZED.COM"));
    const std::string iosIni = session.machine.System().WindowsDirectory() + "\\IOS.INI";
    if (WritePrivateProfileString(files, "SafeList", "VADAZED.COM      ;", "NOXWALL", iosIni) !=
        kErrorSuccess) {
      throw ProfileError("Unable to write to " + iosIni);
    }
  }
  InsertStartupLine(files, kAutoexecBat, "C:\\AUTOEXEC.ATV", "ZAZUZUD",
                    Short(run.ShortTargetDir + "ZAZUZUD.EXE" + " /sC /tC"));
}

void WriteRegistryValues(Installation& run) {
  Registry& registry = run.session.machine.Reg();
  if (run.session.OsKind == kOsWindows95 && run.choices.InstallTSR) {
    WriteRegString(registry, RegRoot::LocalMachine, "System\\CurrentControlSet\\Services\\VxD\\Va-Dazed",
                   "StaticVxD", Short(run.ShortTargetDir + "VADAZED.VXD"));
  }
  AddRunEntry(registry, run.TargetDir);
  for (const InstallationValue& value : kInstallationValues) {
    WriteRegString(registry, value.root, value.key, value.name, value.data(run.TargetDir));
  }
}

void Finish(Installation& run) {
  run.view.AdvanceProgress(kProgressMax);
  run.view.HideProgressWindow();
  run.session.ui.ProcessEvents();
  run.view.ShowFinalPage(
      "NOXWALL has been successfully installed.\r\nYour computer will now be permanently protected "
      "against viruses, and your files will be checked every day (by default settings).\r\n\r\n"
      "To make NOXWALL's protection effective, the computer must be restarted.");
}

}  // namespace

void RunInstallationSequence(Session& session, const InstallChoices& choices, InstallView& view,
                             DdeConversation& conversation) {
  Installation run{session, choices, view, conversation, choices.TargetDir, {}};
  PrepareTargetDirectory(run);
  view.ShowProgressWindow(kProgressMax, 1);
  CloseRunningSuitePrograms(run);
  RemovePreviousService(session);
  view.DisableNavigation();
  CopyDistribution(session, view, session.SetupDir, run.TargetDir);
  AdvanceProgress(run, 2);
  view.ShowStatus("NOXWALL is checking your computer.\r\nPlease wait...");
  CheckSystem(run);
  CheckDocuments(run);
  Vaccinate(run);
  if (choices.DoubleSecure) CopySecondVaccinationFiles(session, view, choices.SecondSecureName);
  AdvanceProgress(run);
  WaitForRescueDiskette(run);
  view.ShowStatus("Updating system files...");
  ComputeShortTargetDir(run);
  RemovePreviousInstallation(run);
  if (session.OsKind != kOsWindowsNt) WriteStartupFiles(run);
  WriteRegistryValues(run);
  // The work file of an earlier start-up line change is not wanted any more.
  IgnoreError(session.machine.Files().Delete("C:\\AUTOEXEC.NOW"));
  AdvanceProgress(run);  // document macro protection has no work of its own here
  SendProgramGroupCommands(session, conversation, run.TargetDir);
  AdvanceProgress(run);
  Finish(run);
}

}  // namespace nox
