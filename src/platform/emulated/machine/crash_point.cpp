#include "platform/crash_point.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace nox {

namespace {

struct CrashSettings {
  std::string target;
  long occurrence = 1;
  const char* trace = nullptr;
  long reached = 0;
};

CrashSettings& Settings() {
  static CrashSettings settings = [] {
    CrashSettings s;
    if (const char* at = std::getenv("NOX_CRASH_AT")) {
      s.target = at;
      if (const auto sign = s.target.find('@'); sign != std::string::npos) {
        s.occurrence = std::strtol(s.target.c_str() + sign + 1, nullptr, 10);
        s.target.resize(sign);
      }
    }
    s.trace = std::getenv("NOX_CRASH_TRACE");
    return s;
  }();
  return settings;
}

void AppendTraceLine(const char* file, std::string_view name) {
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string line(name);
  line += '\n';
  // One write of a short line to an O_APPEND file: the trace stays whole
  // even when the process dies right after.
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace

void CrashPoint(std::string_view name) {
  CrashSettings& s = Settings();
  if (s.trace) AppendTraceLine(s.trace, name);
  if (s.target.empty() || name != s.target) return;
  if (++s.reached == s.occurrence) ::kill(::getpid(), SIGKILL);
}

}  // namespace nox
