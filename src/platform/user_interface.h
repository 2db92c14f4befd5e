#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/wait_handle.h"

namespace nox {

enum class MessageKind { Plain, Information, Warning, Error, Confirmation };

// Close stands for a box closed without pressing any of its buttons.
enum class Button { Ok, Cancel, Abort, Retry, Ignore, Yes, No, Close };

// The one narrow way the logic talks to the user. The Qt program implements
// it for the screen (and, under a script, offscreen); tests implement it
// with scripted answers.
class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A modal message box of the given kind with exactly these buttons.
  virtual Button ShowMessage(MessageKind kind, const std::string& caption,
                             const std::string& text, const std::vector<Button>& buttons) = 0;
  // Lets every pending event run, then returns at once.
  virtual void ProcessEvents() = 0;
  // Blocks until the handle is signalled or at least one event has run,
  // letting events run meanwhile; kNoWaitHandle waits for events alone.
  // Waiting loops call this instead of spinning.
  virtual void WaitForEvents(WaitHandle handle) = 0;
  // Sources of events other than windows (a DDE conversation of the
  // emulated machine): onSignalled runs, on this thread, whenever events
  // are let run and the handle is signalled; waits wake for it too.
  virtual void Watch(WaitHandle handle, std::function<void()> onSignalled) = 0;
  virtual void Unwatch(WaitHandle handle) = 0;
  // Brings the application's windows back when the user had minimized them
  // and gives the main window the focus. A user interface without windows
  // has nothing to restore.
  virtual void RestoreApplication() {}
  // Ends the program at once with exit code 0, whatever is on the stack.
  [[noreturn]] virtual void EndProgram() = 0;
};

}  // namespace nox
