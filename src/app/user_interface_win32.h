#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/user_interface.h"
#include "session/journal.h"

namespace nox {

class MessageBoxWindow;

// Who plays the user where the program waits for them. Without one the
// person at the screen does; a script implements it for unattended runs.
class UserWaitsWin32 {
 public:
  virtual ~UserWaitsWin32() = default;
  // A message box is open; returns once the box is answered.
  virtual void AtMessageBox(MessageBoxWindow& box) = 0;
  // The program waits for the user: a modal window is idle, or the
  // installation waits for the user's next step. Does what the user does
  // next and returns.
  virtual void AtIdle(const std::string& where) = 0;
};

// The user interface of the Windows program: its own message boxes, and
// message loops that block in MsgWaitForMultipleObjects until a message
// comes or a handle is signalled.
class Win32UserInterface : public UserInterface {
 public:
  // The program ends at once through Exit, so the files' held-back writes
  // are handed over first.
  explicit Win32UserInterface(Journal& journal, FileSystem* files = nullptr);
  ~Win32UserInterface() override;

  Button ShowMessage(MessageKind kind, const std::string& caption, const std::string& text,
                     const std::vector<Button>& buttons) override;
  void ProcessEvents() override;
  void WaitForEvents(WaitHandle handle) override;
  void Watch(WaitHandle handle, std::function<void()> onSignalled) override;
  void Unwatch(WaitHandle handle) override;
  void RestoreApplication() override;
  [[noreturn]] void EndProgram() override;

  // Views copy the logic's state onto their windows here; it runs before
  // messages are let run and whenever a window or box appears.
  void OnRefresh(std::function<void()> refresh);
  void Refresh();

  // Hands the waits for the user to a script (nullptr: the screen's user).
  void SetUserWaits(UserWaitsWin32* waits) { waits_ = waits; }
  // The application's windows, main window first: boxes are owned by the
  // main window, and a box disables the others while it is open.
  void AddWindow(HWND window);

  // Shows a window modally until `finished` becomes true.
  void RunModal(HWND window, const std::string& name, const std::function<bool()>& finished);
  // The window that is modal now (a box or a modal window), or nullptr.
  HWND ModalWindow() const { return modal_.empty() ? nullptr : modal_.back(); }

  // Ends the run with this code at once (EndRun).
  [[noreturn]] void Exit(int code);

 private:
  // Runs every message waiting in the queue, and the callbacks of the
  // watched handles that are signalled.
  void DispatchPending();
  // Blocks until a message comes or one of the handles (and the watched
  // ones) is signalled.
  void Block(WaitHandle handle);
  // Sets the windows other than the modal one (and its owners) off or
  // back on while a box is open.
  std::vector<HWND> DisableOthers(HWND modal);

  Journal& journal_;
  FileSystem* files_;
  UserWaitsWin32* waits_ = nullptr;
  std::vector<std::function<void()>> refreshers_;
  std::map<HANDLE, std::function<void()>> watched_;
  std::vector<HWND> windows_;
  std::vector<HWND> modal_;
};

}  // namespace nox
