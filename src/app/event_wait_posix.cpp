// The waits of a Unix host: handles are descriptors that become readable.
#ifndef _WIN32

#include <poll.h>

#include <cerrno>
#include <vector>

#include "app/event_wait.h"

namespace nox {

namespace {

// Polls the descriptors for reading; -1 waits without a time limit. The
// readable ones, in the order given.
std::vector<WaitHandle> Readable(const std::vector<WaitHandle>& handles, int timeoutMs) {
  std::vector<pollfd> polled;
  for (WaitHandle handle : handles) polled.push_back({static_cast<int>(handle.value), POLLIN, 0});
  int ready = 0;
  do {
    ready = ::poll(polled.data(), polled.size(), timeoutMs);
  } while (ready < 0 && errno == EINTR);
  std::vector<WaitHandle> readable;
  for (std::size_t i = 0; ready > 0 && i < polled.size(); ++i) {
    if (polled[i].revents != 0) readable.push_back(handles[i]);
  }
  return readable;
}

}  // namespace

void EventWait::RunPending() {
  std::vector<WaitHandle> handles;
  for (const auto& [value, callback] : watched_) handles.push_back(WaitHandle{value});
  if (!handles.empty()) RunSignalled(Readable(handles, 0));
}

void EventWait::WaitAndRun(WaitHandle handle) {
  std::vector<WaitHandle> handles;
  if (handle.Valid()) handles.push_back(handle);
  for (const auto& [value, callback] : watched_) {
    if (value != handle.value) handles.push_back(WaitHandle{value});
  }
  // Nothing to wait for would be a wait without end.
  if (handles.empty()) return;
  RunSignalled(Readable(handles, -1));
}

}  // namespace nox

#endif
