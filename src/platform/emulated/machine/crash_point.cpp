#include "platform/crash_point.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace nox {

void AppendCrashTraceLine(const char* file, std::string_view line) {
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write of a short line to an O_APPEND file.
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

void KillThisProcess() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);
}

}  // namespace nox
