/*
 * Writes the run's JSON Lines journal to a raw file descriptor. Open truncates the file. Event
 * builds one object line from a name and typed fields, quoting each text through Quote, and passes
 * it to WriteLine. The first write that fails records why, warns on standard error and closes the
 * descriptor. Event then does nothing, so the file ends at the last complete line.
 */
#include "app/journal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <ctime>

#include "platform/ansi_string.h"

namespace nox {

namespace {

// Writes one whole line. A journal piped to a reader that went away must
// not end the program halfway through an installation: SIGPIPE is held
// back while writing, and the one this write raised is taken away.
bool WriteLine(int fd, std::string_view line) {
  sigset_t pipe, old, pending;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  // Checking pending signals first shows whether a SIGPIPE was already waiting. Only a SIGPIPE
  // that was not waiting is consumed afterwards, so an earlier one is left for the restored mask
  // to deliver.
  sigpending(&pending);
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  bool written = true;
  while (!line.empty()) {
    const ssize_t n = ::write(fd, line.data(), line.size());
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write counts as a failure, so the loop cannot spin forever.
    if (n <= 0) {
      written = false;
      break;
    }
    line.remove_prefix(static_cast<std::size_t>(n));
  }
  // errno is saved before sigtimedwait and restored last, so the caller's strerror reports the
  // write's own error, such as EPIPE.
  const int error = errno;
  if (!written && error == EPIPE && !pendingBefore) {
    const timespec none{};
    // A zero timeout makes sigtimedwait take the pending SIGPIPE without ever blocking.
    sigtimedwait(&pipe, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return written;
}

}  // namespace

Journal::~Journal() {
  if (fd_ >= 0) ::close(fd_);
}

bool Journal::Open(const std::filesystem::path& file) {
  if (fd_ >= 0) ::close(fd_);
  // The 0666 mode is reduced by the process umask. O_CLOEXEC keeps the descriptor out of child
  // processes.
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  path_ = file;
  failure_.clear();
  return fd_ >= 0;
}

std::string Journal::Quote(std::string_view ansi) {
  std::string out = "\"";
  for (char c : Utf8FromAnsi(ansi)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

void Journal::Event(std::string_view name, const std::vector<Field>& fields) {
  if (fd_ < 0) return;
  std::string line = "{\"event\":" + Quote(name);
  for (const Field& field : fields) {
    line += "," + Quote(field.key) + ":";
    if (const auto* text = std::get_if<std::string>(&field.value)) {
      line += Quote(*text);
    } else if (const auto* number = std::get_if<long long>(&field.value)) {
      line += std::to_string(*number);
    } else if (const auto* flag = std::get_if<bool>(&field.value)) {
      line += *flag ? "true" : "false";
    } else {
      const auto& list = std::get<std::vector<std::string>>(field.value);
      line += "[";
      for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) line += ',';
        line += Quote(list[i]);
      }
      line += "]";
    }
  }
  line += "}\n";
  if (WriteLine(fd_, line)) return;
  failure_ = "cannot write the journal " + path_.string() + ": " + std::strerror(errno);
  std::fprintf(stderr, "noxwall-setup: %s; the run goes on without it\n", failure_.c_str());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace nox
