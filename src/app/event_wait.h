#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/wait_handle.h"

namespace nox {

// What a program without windows of its own waits for: the handles it
// watches, each with what runs when it is signalled, and on Windows the
// thread's window messages (DDE conversations and other programs' requests
// arrive as messages). The waits block in the system and never spin.
class EventWait {
 public:
  void Watch(WaitHandle handle, std::function<void()> onSignalled);
  void Unwatch(WaitHandle handle);

  // Runs what is pending (watched handles that are signalled, messages)
  // and returns at once.
  void RunPending();
  // Blocks until `handle` (when valid) or a watched handle is signalled, or
  // a message arrives; then runs what is pending.
  void WaitAndRun(WaitHandle handle);

 private:
  // Runs the callbacks of these handles that are still watched.
  void RunSignalled(const std::vector<WaitHandle>& signalled);

  std::map<std::intptr_t, std::function<void()>> watched_;
};

}  // namespace nox
