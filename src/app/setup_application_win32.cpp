/*
 * Builds the Win32 views over the shared SetupWindows, with the background window owning the other
 * three, and shows them in the same order as the Qt build. RunWindowed puts a whole run together.
 * It makes the user interface, the session and the application, and attaches the optional script
 * driver and screenshot taker before start-up. Each window is learned through onWindowCreated.
 * Finally it runs StartUp and hands Run's exit code to the interface's Exit.
 */
#include "app/setup_application_win32.h"

#include "app/agreement_win_win32.h"
#include "app/background_win_win32.h"
#include "app/install_progress_win32.h"
#include "app/run_journal.h"
#include "app/screenshots_win32.h"
#include "app/script_driver_win32.h"
#include "app/startup.h"
#include "app/user_interface_win32.h"
#include "wizard/main_win_win32.h"

namespace nox {

SetupApplicationWin32::SetupApplicationWin32(Session& session, Win32UserInterface& ui)
    : session_(session), ui_(ui), windows_(session) {
  ui_.OnRefresh([this] { Refresh(); });
}

SetupApplicationWin32::~SetupApplicationWin32() = default;

void SetupApplicationWin32::Refresh() {
  if (backgroundView_) backgroundView_->Sync();
  if (agreementView_) agreementView_->Sync();
  if (progressView_) progressView_->Sync();
  if (wizardView_) wizardView_->Sync();
}

void SetupApplicationWin32::CreateWindows() {
  auto created = [this](const char* name, HWND window) {
    // Every window joins the interface's list, which DisableOthers and RestoreApplication walk,
    // before the optional callback runs.
    ui_.AddWindow(window);
    if (onWindowCreated) onWindowCreated(name, window);
  };
  // The primary display's size in pixels, read from the system metrics.
  session_.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  session_.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);

  // The background window is the main window: it owns the others, which
  // therefore stay in front of it and go to the taskbar with it.
  backgroundView_ = std::make_unique<BackgroundWinView>(windows_.background, ui_, session_.ApplicationTitle);
  HWND main = backgroundView_->Handle();
  created("TBackgroundWin", main);
  backgroundView_->FormCreate(session_.OsName);

  agreementView_ = std::make_unique<AgreementWinView>(windows_.agreement, ui_, main);
  created("TAgreementWin", agreementView_->Handle());
  agreementView_->FormCreate();

  progressView_ = std::make_unique<InstallProgressView>(windows_.progress, windows_.background, main);
  created("TInstallProgress", progressView_->Handle());
  progressView_->FormCreate();

  wizardView_ = std::make_unique<MainWinView>(windows_.wizard, ui_, main);
  created("TMainWin", wizardView_->Handle());
  wizardView_->FormCreate();
}

int SetupApplicationWin32::Run() {
  CreateWindows();
  JournalStart(session_);
  // An error raised here, before the windows' message loop, ends the run.
  if (!wizardView_->RunHandler([this] { windows_.wizard.StartSetup(); })) return 1;
  windows_.wizard.Visible = false;
  Refresh();
  windows_.agreement.Visible = true;
  // The agreement's loop ends once its logic sets Visible to false.
  ui_.RunModal(agreementView_->Handle(), "the agreement window", [this] { return !windows_.agreement.Visible; });
  windows_.wizard.Visible = true;
  // A second Refresh, so that the wizard view shows the Visible flag set just above.
  Refresh();
  // The wizard's loop ends only when the program ends.
  ui_.RunModal(wizardView_->Handle(), "the wizard window", [] { return false; });
  return 0;
}

void RunWindowed(Machine& machine, Journal& journal, ScriptPlayer* player,
                 const std::optional<std::filesystem::path>& screenshots, const std::string& exe,
                 std::vector<std::string> parameters) {
  Win32UserInterface ui(journal, &machine.Files());
  Session session(machine, ui, journal);
  // The script and the screenshots are in place before start-up, which may
  // already show a box.
  SetupApplicationWin32 setup(session, ui);
  // Without a player no driver is set, and the interface waits for real input in its message boxes
  // and modal loops.
  std::unique_ptr<ScriptDriverWin32> driver;
  if (player != nullptr) {
    driver = std::make_unique<ScriptDriverWin32>(*player, ui);
    ui.SetUserWaits(driver.get());
  }
  std::unique_ptr<Screenshots> pictures;
  if (screenshots) {
    pictures = std::make_unique<Screenshots>(*screenshots);
    // This callback is registered after the application's own Refresh and the interface runs its
    // refreshers in order, so each picture is taken after the views have synced.
    ui.OnRefresh([&pictures] { pictures->Take(); });
  }
  setup.onWindowCreated = [&](const std::string& name, HWND window) {
    if (driver) driver->AddWindow(name, window);
    if (!pictures) return;
    // The wizard's pictures also get the view's Look, which is read through setup at each shot.
    if (name == "TMainWin") {
      pictures->AddWindow(window, name, [&setup] { return setup.WizardView()->Look(); });
    } else {
      pictures->AddWindow(window, name);
    }
  };
  StartUp(session, exe, std::move(parameters));
  // Run's result, 0 or 1, goes to Exit, which ends the run through EndRun.
  ui.Exit(setup.Run());
}

}  // namespace nox
