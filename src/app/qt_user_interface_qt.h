#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "session/journal.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"

class QDialog;
class QSocketNotifier;

namespace nox {

class MessageDialog;

// Who plays the user where the program waits for them. Without one the
// person at the screen does; a script implements it for unattended runs.
class UserWaits {
 public:
  virtual ~UserWaits() = default;
  // A message box is open; returns once the box is answered.
  virtual void AtMessageBox(MessageDialog& box) = 0;
  // The program waits for the user: a modal window is idle, or the
  // installation waits for the user's next step. Does what the user does
  // next and returns.
  virtual void AtIdle(const std::string& where) = 0;
};

// The user interface of the Qt program: real message boxes and windows,
// Qt's event loop for letting events run and for waiting.
class QtUserInterface : public UserInterface {
 public:
  // The program ends at once through Exit, so the files' held-back writes
  // are handed over first.
  explicit QtUserInterface(Journal& journal, FileSystem* files = nullptr);
  ~QtUserInterface() override;

  Button ShowMessage(MessageKind kind, const std::string& caption, const std::string& text,
                     const std::vector<Button>& buttons) override;
  void ProcessEvents() override;
  void WaitForEvents(WaitHandle handle) override;
  void Watch(WaitHandle handle, std::function<void()> onReadable) override;
  void Unwatch(WaitHandle handle) override;
  void RestoreApplication() override;
  [[noreturn]] void EndProgram() override;

  // Views copy the logic's state onto their widgets here; it runs before
  // events are let run and whenever a window or box appears.
  void OnRefresh(std::function<void()> refresh);
  void Refresh();

  // Hands the waits for the user to a script (nullptr: the screen's user).
  void SetUserWaits(UserWaits* waits) { waits_ = waits; }

  // Shows a dialog window modally until it is finished.
  void RunModal(QDialog& window, const std::string& name);

  // Ends the run with this code at once (EndRun).
  [[noreturn]] void Exit(int code);

 private:
  Journal& journal_;
  FileSystem* files_;
  UserWaits* waits_ = nullptr;
  std::vector<std::function<void()>> refreshers_;
  std::map<int, std::unique_ptr<QSocketNotifier>> watched_;
};

}  // namespace nox
