/*
 * Locates the per-service Unix sockets under a machine's run directory and moves encoded DDE
 * frames over them. SendMessage writes one frame, waiting with poll whenever the socket is full,
 * and ReadAvailable feeds whatever bytes are pending into a FrameReader for decoding.
 */
#include "platform/emulated/dde/dde_socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/ansi_string.h"

namespace nox::dde {

std::filesystem::path ServiceDirectory(const std::filesystem::path& machineDir) {
  return machineDir / "run" / "dde";
}

std::filesystem::path ServiceSocket(const std::filesystem::path& serviceDir,
                                    std::string_view service) {
  // Names that would leave the directory or name it get an empty path instead of a socket.
  if (service.empty() || service.find_first_of("/\\") != std::string_view::npos || service == "." ||
      service == "..") {
    return {};
  }
  // Upper-cased first, so service names differing only in ASCII case lead to one socket.
  return serviceDir / (Utf8FromAnsi(UpperAscii(service)) + ".sock");
}

bool SendMessage(int fd, const Message& message, int timeoutMs) {
  const std::string frame = Encode(message);
  std::size_t sent = 0;
  while (sent < frame.size()) {
    // MSG_NOSIGNAL makes a closed peer fail with an error instead of raising SIGPIPE.
    const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      // Each wait may last timeoutMs, so a frame that goes out in many pieces can take longer in
      // all.
      if (::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLOUT)) continue;
    }
    return false;
  }
  return true;
}

bool ReadAvailable(int fd, FrameReader& reader) {
  char buffer[4096];
  // A peer that keeps sending is read again the next time events run.
  for (int reads = 0; reads < 16; ++reads) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      reader.Append(std::string_view(buffer, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes means the peer closed; only a read that finds nothing pending counts as still
    // alive.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  // Reaching the read limit still counts as alive; what is left stays queued in the socket.
  return true;
}

}  // namespace nox::dde
