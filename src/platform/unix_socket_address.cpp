/*
 * Builds a sockaddr_un that names a socket file through an open descriptor of its directory, and
 * keeps that descriptor until destruction.
 */
#include "platform/unix_socket_address.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nox {

UnixSocketAddress::UnixSocketAddress(const std::filesystem::path& socketFile)
    : name_(socketFile.filename().string()) {
  address_.sun_family = AF_UNIX;
  const std::filesystem::path dir = socketFile.parent_path().empty() ? "." : socketFile.parent_path();
  // O_PATH opens the directory only so it can be named, without needing read access to it.
  dirFd_ = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) {
    error_ = errno;
    return;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(dirFd_) + "/" + name_;
  // A path that ends in a separator has an empty name. The descriptor then stays open until the
  // destructor closes it.
  if (name_.empty()) {
    error_ = EINVAL;
    return;
  }
  // The check allows for the terminating zero, which the copy below includes.
  if (path.size() >= sizeof address_.sun_path) {
    error_ = ENAMETOOLONG;
    return;
  }
  std::memcpy(address_.sun_path, path.c_str(), path.size() + 1);
}

UnixSocketAddress::~UnixSocketAddress() {
  if (dirFd_ >= 0) ::close(dirFd_);
}

}  // namespace nox
