#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/event_wait.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"
#include "session/journal.h"

namespace nox {

// A message box of a run without windows: what the logic asked for, and
// the answer once it is given.
struct HeadlessBox {
  MessageKind kind;
  std::string caption;
  std::string text;
  std::vector<Button> buttons;
};

// Who plays the user in a run without windows.
class HeadlessWaits {
 public:
  virtual ~HeadlessWaits() = default;
  // A message box is open: its answer (Close for a box closed without a button).
  virtual Button AtMessageBox(const HeadlessBox& box) = 0;
  // The program waits for the user: a modal window is idle, or the
  // installation waits for the user's next step. Does what the user does
  // next and returns.
  virtual void AtIdle(const std::string& where) = 0;
};

// The user interface of a run without windows: the logic's windows exist
// only as their state, message boxes are answered by whoever plays the
// user, and waits block on the system's handles (and, on Windows, on
// messages). It journals what the windowed program journals.
class HeadlessUserInterface : public UserInterface {
 public:
  HeadlessUserInterface(Journal& journal, FileSystem* files) : journal_(journal), files_(files) {}

  void SetUserWaits(HeadlessWaits* waits) { waits_ = waits; }

  Button ShowMessage(MessageKind kind, const std::string& caption, const std::string& text,
                     const std::vector<Button>& buttons) override;
  void ProcessEvents() override;
  void WaitForEvents(WaitHandle handle) override;
  void Watch(WaitHandle handle, std::function<void()> onSignalled) override;
  void Unwatch(WaitHandle handle) override;
  [[noreturn]] void EndProgram() override;

  // Holds the run in a modal window until `finished` says it is done: the
  // user acts each time events have run (where says what waits). A window
  // hidden by its own logic (the wizard after a refused restart) still
  // holds the run.
  void RunModal(const std::string& window, const std::string& where, const std::function<bool()>& finished,
                const std::function<bool()>& visible);
  // The modal window that takes the user's input now; empty when none.
  const std::string& ModalWindow() const { return modal_; }

  // Ends the run with this code at once (EndRun).
  [[noreturn]] void Exit(int code);

 private:
  Journal& journal_;
  FileSystem* files_;
  HeadlessWaits* waits_ = nullptr;
  EventWait events_;
  std::string modal_;
};

}  // namespace nox
