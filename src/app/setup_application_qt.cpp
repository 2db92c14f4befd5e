/*
 * Builds the Qt views over the shared SetupWindows and records the primary screen's size in the
 * session. It then drives the run: create the views, start setup inside the wizard's handler, and
 * show the agreement and then the wizard, each in its own modal loop. Refresh is hooked into the
 * user interface, so every view syncs with its logic window whenever the interface refreshes.
 */
#include "app/setup_application_qt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "app/agreement_win_qt.h"
#include "app/background_win_qt.h"
#include "app/install_progress_qt.h"
#include "app/qt_user_interface_qt.h"
#include "app/run_journal.h"
#include "wizard/main_win_qt.h"

namespace nox {

SetupApplication::SetupApplication(Session& session, QtUserInterface& ui)
    : session_(session), ui_(ui), windows_(session) {
  // Refresh checks each view for null, because a refresh can come before CreateWindows has made
  // all four.
  ui_.OnRefresh([this] { Refresh(); });
}

SetupApplication::~SetupApplication() = default;

void SetupApplication::Refresh() {
  if (backgroundView_) backgroundView_->Sync();
  if (agreementView_) agreementView_->Sync();
  if (progressView_) progressView_->Sync();
  if (wizardView_) wizardView_->Sync();
}

void SetupApplication::CreateWindows() {
  // onWindowCreated is optional, so the lambda calls it only when it is set.
  auto created = [this](const char* name, QWidget* window) {
    if (onWindowCreated) onWindowCreated(name, window);
  };
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  session_.ScreenWidth = screen.width();
  session_.ScreenHeight = screen.height();

  backgroundView_ = std::make_unique<BackgroundWinView>(windows_.background, ui_, session_.ApplicationTitle);
  created("TBackgroundWin", backgroundView_.get());
  backgroundView_->FormCreate(session_.OsName);

  agreementView_ = std::make_unique<AgreementWinView>(windows_.agreement, ui_);
  created("TAgreementWin", agreementView_.get());
  agreementView_->FormCreate();

  progressView_ = std::make_unique<InstallProgressView>(windows_.progress, windows_.background);
  created("TInstallProgress", progressView_.get());
  progressView_->FormCreate();

  wizardView_ = std::make_unique<MainWinView>(windows_.wizard, ui_);
  created("TMainWin", wizardView_.get());
  wizardView_->FormCreate();
}

int SetupApplication::Run() {
  CreateWindows();
  JournalStart(session_);
  // An error raised here, before the windows' message loop, ends the run.
  if (!wizardView_->RunHandler([this] { windows_.wizard.StartSetup(); })) return 1;
  // The wizard is hidden and the views are synced before the agreement is shown, so the agreement
  // appears on its own.
  windows_.wizard.Visible = false;
  Refresh();
  windows_.agreement.Visible = true;
  ui_.RunModal(*agreementView_, "the agreement window");
  // The wizard becomes visible only after the agreement's modal loop has returned.
  windows_.wizard.Visible = true;
  ui_.RunModal(*wizardView_, "the wizard window");
  // The application's message loop: termination has been asked for, so
  // only what is pending still runs.
  QCoreApplication::processEvents();
  return 0;
}

}  // namespace nox
