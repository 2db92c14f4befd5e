#include "app/qt_user_interface_qt.h"

#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QSocketNotifier>

#include "app/message_dialog_qt.h"
#include "app/run_journal.h"
#include "platform/dos_file.h"

namespace nox {

namespace {

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// Runs a local event loop until the dialog is finished.
void WaitUntilFinished(QDialog& dialog) {
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  if (dialog.isVisible()) loop.exec(QEventLoop::DialogExec);
}

}  // namespace

QtUserInterface::QtUserInterface(Journal& journal, FileSystem* files) : journal_(journal), files_(files) {}

QtUserInterface::~QtUserInterface() = default;

Button QtUserInterface::ShowMessage(MessageKind kind, const std::string& caption,
                                    const std::string& text, const std::vector<Button>& buttons) {
  MessageDialog box(kind, caption, text, buttons, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  Refresh();
  if (waits_ != nullptr) {
    waits_->AtMessageBox(box);
  } else {
    WaitUntilFinished(box);
  }
  box.hide();

  JournalMessage(journal_, kind, caption, text, buttons, box.Answer());
  return box.Answer();
}

void QtUserInterface::OnRefresh(std::function<void()> refresh) {
  refreshers_.push_back(std::move(refresh));
}

void QtUserInterface::Refresh() {
  for (const auto& refresh : refreshers_) refresh();
}

void QtUserInterface::ProcessEvents() {
  Refresh();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtUserInterface::WaitForEvents(WaitHandle handle) {
  // On this platform a wait handle is a descriptor that becomes readable.
  const int fd = static_cast<int>(handle.value);
  Refresh();
  if (fd < 0 && waits_ != nullptr) {
    waits_->AtIdle("the installation");
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // A descriptor already readable needs no wait; otherwise a notifier
  // wakes the wait when it becomes readable.
  if (fd >= 0 && Readable(fd)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  std::unique_ptr<QSocketNotifier> notifier;
  if (fd >= 0 && watched_.count(fd) == 0) {
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtUserInterface::Watch(WaitHandle handle, std::function<void()> onReadable) {
  const int fd = static_cast<int>(handle.value);
  auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                   [callback = std::move(onReadable)] { callback(); });
  watched_[fd] = std::move(notifier);
}

void QtUserInterface::Unwatch(WaitHandle handle) {
  auto it = watched_.find(static_cast<int>(handle.value));
  if (it == watched_.end()) return;
  // The notifier may be the one whose signal is running now.
  it->second->setEnabled(false);
  it->second.release()->deleteLater();
  watched_.erase(it);
}

void QtUserInterface::RestoreApplication() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->isMinimized()) window->showNormal();
  }
  // The window the user works with comes to the front with the focus.
  if (QWidget* front = QApplication::activeModalWidget()) {
    front->raise();
    front->activateWindow();
  }
}

void QtUserInterface::RunModal(QDialog& window, const std::string& name) {
  // Modality takes effect when a window is shown.
  if (window.isVisible()) window.hide();
  window.setWindowModality(Qt::ApplicationModal);
  window.show();
  Refresh();
  if (waits_ == nullptr) {
    WaitUntilFinished(window);
    return;
  }
  bool finished = false;
  auto connection =
      QObject::connect(&window, &QDialog::finished, &window, [&finished] { finished = true; });
  // A window hidden by its own logic (the wizard after a refused restart)
  // still holds the run until it is finished or the program ends.
  while (!finished) {
    ProcessEvents();
    if (finished) break;
    waits_->AtIdle(window.isVisible() ? name : name + ", hidden");
  }
  QObject::disconnect(connection);
}

void QtUserInterface::EndProgram() { Exit(0); }

void QtUserInterface::Exit(int code) { EndRun(journal_, files_, code); }

}  // namespace nox
