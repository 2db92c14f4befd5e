#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

#include <cstdint>
#include <deque>
#include <map>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/user_interface.h"

namespace nox::test {

// Thrown where the program would end at once.
struct ProgramEnded {};

// A user interface for tests: every message box is recorded and answered
// from a queue of buttons given in advance. A box with no answer left, or an
// answer that is not among the box's buttons, fails the test by throwing.
class ScriptedUi : public UserInterface {
 public:
  struct Shown {
    MessageKind kind;
    std::string caption;
    std::string text;
    std::vector<Button> buttons;
    Button answer;
  };

  void Answer(std::vector<Button> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
  }

  Button ShowMessage(MessageKind kind, const std::string& caption, const std::string& text,
                     const std::vector<Button>& buttons) override {
    if (answers_.empty()) throw std::logic_error("unexpected message box: " + text);
    Button answer = answers_.front();
    answers_.pop_front();
    bool offered = answer == Button::Close;
    for (Button b : buttons) offered = offered || b == answer;
    if (!offered) throw std::logic_error("answer not offered by the box: " + text);
    shown.push_back({kind, caption, text, buttons, answer});
    return answer;
  }

  void ProcessEvents() override {
    ++eventsProcessed;
    DispatchReadable();
    if (onEvents) onEvents();
  }
  void Watch(WaitHandle handle, std::function<void()> onReadable) override {
    watched_[handle.value] = std::move(onReadable);
  }
  void Unwatch(WaitHandle handle) override { watched_.erase(handle.value); }
  void WaitForEvents(WaitHandle) override { ProcessEvents(); }
  void RestoreApplication() override { ++restored; }
  [[noreturn]] void EndProgram() override { throw ProgramEnded{}; }

  // The texts of the boxes shown so far.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Shown& s : shown) texts.push_back(s.text);
    return texts;
  }

  std::vector<Shown> shown;
  int eventsProcessed = 0;
  int restored = 0;
  // Runs whenever the logic lets events run: a test plays the user here.
  std::function<void()> onEvents;

 private:
  void DispatchReadable() {
    std::vector<std::intptr_t> ready;
    for (const auto& [fd, callback] : watched_) {
      if (Signalled(fd)) ready.push_back(fd);
    }
    for (std::intptr_t fd : ready) {
      auto it = watched_.find(fd);
      if (it != watched_.end()) it->second();
    }
  }

  // A readable descriptor on the emulated machine, a signalled handle on
  // Windows.
  static bool Signalled(std::intptr_t handle) {
#ifdef _WIN32
    return WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0) == WAIT_OBJECT_0;
#else
    pollfd p{static_cast<int>(handle), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
#endif
  }

  std::deque<Button> answers_;
  std::map<std::intptr_t, std::function<void()>> watched_;
};

}  // namespace nox::test
