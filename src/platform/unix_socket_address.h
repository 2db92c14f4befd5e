#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>
#include <string>

namespace nox {

// The address of a Unix socket file, however deep its directory lies. An
// address holds at most 107 bytes of path, which a deep machine directory
// passes; so the directory is opened and the socket named through that
// descriptor (/proc/self/fd/N/NAME), which always fits. The descriptor is
// held as long as the address.
class UnixSocketAddress {
 public:
  explicit UnixSocketAddress(const std::filesystem::path& socketFile);
  ~UnixSocketAddress();
  UnixSocketAddress(const UnixSocketAddress&) = delete;
  UnixSocketAddress& operator=(const UnixSocketAddress&) = delete;

  // False when the directory cannot be opened or the name alone does not
  // fit; Error() then says why (an errno value).
  bool ok() const { return error_ == 0; }
  int Error() const { return error_; }

  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t Size() const { return sizeof address_; }
  // The socket's directory, to look at or remove the socket file by its name.
  int DirectoryFd() const { return dirFd_; }
  const std::string& Name() const { return name_; }

 private:
  sockaddr_un address_{};
  int dirFd_ = -1;
  std::string name_;
  int error_ = 0;
};

}  // namespace nox
