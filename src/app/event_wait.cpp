#include "app/event_wait.h"

namespace nox {

void EventWait::Watch(WaitHandle handle, std::function<void()> onSignalled) {
  watched_[handle.value] = std::move(onSignalled);
}

void EventWait::Unwatch(WaitHandle handle) { watched_.erase(handle.value); }

void EventWait::RunSignalled(const std::vector<WaitHandle>& signalled) {
  // A callback may unwatch any handle, its own included.
  for (WaitHandle handle : signalled) {
    auto it = watched_.find(handle.value);
    if (it == watched_.end()) continue;
    std::function<void()> callback = it->second;
    callback();
  }
}

}  // namespace nox
