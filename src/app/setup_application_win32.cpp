#include "app/setup_application_win32.h"

#include "app/agreement_win_win32.h"
#include "app/background_win_win32.h"
#include "app/install_progress_win32.h"
#include "app/run_journal.h"
#include "app/user_interface_win32.h"
#include "wizard/main_win_win32.h"

namespace nox {

SetupApplicationWin32::SetupApplicationWin32(Session& session, Win32UserInterface& ui)
    : session_(session), ui_(ui), wizard_(session) {
  wizard_.InstallProgress = &progress_;
  wizard_.BackgroundWin = &background_;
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
    ui_.AddWindow(window);
    if (onWindowCreated) onWindowCreated(name, window);
  };
  session_.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  session_.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);

  // The background window is the main window: it owns the others, which
  // therefore stay in front of it and go to the taskbar with it.
  backgroundView_ = std::make_unique<BackgroundWinView>(background_, ui_, session_.ApplicationTitle);
  HWND main = backgroundView_->Handle();
  created("TBackgroundWin", main);
  backgroundView_->FormCreate(session_.OsName);

  agreementView_ = std::make_unique<AgreementWinView>(agreement_, ui_, main);
  created("TAgreementWin", agreementView_->Handle());
  agreementView_->FormCreate();

  progressView_ = std::make_unique<InstallProgressView>(progress_, background_, main);
  created("TInstallProgress", progressView_->Handle());
  progressView_->FormCreate();

  wizardView_ = std::make_unique<MainWinView>(wizard_, ui_, main);
  created("TMainWin", wizardView_->Handle());
  wizardView_->FormCreate();
}

int SetupApplicationWin32::Run() {
  CreateWindows();
  JournalStart(session_);
  // An error raised here, before the windows' message loop, ends the run.
  if (!wizardView_->RunHandler([this] { wizard_.StartSetup(); })) return 1;
  wizard_.Visible = false;
  Refresh();
  agreement_.Visible = true;
  ui_.RunModal(agreementView_->Handle(), "the agreement window", [this] { return !agreement_.Visible; });
  wizard_.Visible = true;
  Refresh();
  // The wizard's loop ends only when the program ends.
  ui_.RunModal(wizardView_->Handle(), "the wizard window", [] { return false; });
  return 0;
}

}  // namespace nox
