#include "platform/line_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nox {

struct LineFile::State {
  int fd = -1;
  int error = 0;
};

namespace {

// Writes one whole line. A file piped to a reader that went away must not
// end the program halfway through an installation: SIGPIPE is held back
// while writing, and the one this write raised is taken away.
bool WriteLine(int fd, std::string_view line) {
  sigset_t pipe, old, pending;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  sigpending(&pending);
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  bool written = true;
  while (!line.empty()) {
    const ssize_t n = ::write(fd, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    line.remove_prefix(static_cast<std::size_t>(n));
  }
  const int error = errno;
  if (!written && error == EPIPE && !pendingBefore) {
    const timespec none{};
    sigtimedwait(&pipe, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return written;
}

}  // namespace

LineFile::LineFile() : state_(std::make_unique<State>()) {}

LineFile::~LineFile() { Close(); }

bool LineFile::Open(const std::filesystem::path& file) {
  Close();
  state_->fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  state_->error = state_->fd < 0 ? errno : 0;
  return state_->fd >= 0;
}

bool LineFile::IsOpen() const { return state_->fd >= 0; }

bool LineFile::Write(std::string_view line) {
  if (state_->fd < 0) return false;
  if (WriteLine(state_->fd, line)) return true;
  state_->error = errno;
  return false;
}

std::string LineFile::Error() const { return std::strerror(state_->error); }

void LineFile::Close() {
  if (state_->fd >= 0) ::close(state_->fd);
  state_->fd = -1;
}

}  // namespace nox
