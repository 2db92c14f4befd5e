#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/user_interface.h"

namespace nox::test {

// The user interface of the backend tests: no windows, its waits those of
// the Windows build (the thread's messages and the handles waited for).
// A message box is a failure of the test.
class MessageLoopUi : public UserInterface {
 public:
  Button ShowMessage(MessageKind kind, const std::string& caption, const std::string& text,
                     const std::vector<Button>& buttons) override;
  void ProcessEvents() override;
  void WaitForEvents(WaitHandle handle) override;
  void Watch(WaitHandle handle, std::function<void()> onSignalled) override;
  void Unwatch(WaitHandle handle) override;
  [[noreturn]] void EndProgram() override;

  // Lets events run until `done` holds; false when ten seconds passed first.
  bool RunUntil(const std::function<bool()>& done);
  // How many times a wait woke.
  int Wakes() const { return wakes_; }

 private:
  std::map<std::intptr_t, std::function<void()>> watched_;
  int wakes_ = 0;
};

}  // namespace nox::test
