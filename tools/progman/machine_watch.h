#pragma once

#include <sys/types.h>

#include <filesystem>

namespace nox {

// Tells when the machine a Program Manager serves is gone: its directory
// removed or moved away, or the service's socket taken from it (a deleted
// machine loses its socket first). Nobody could reach the service then, so
// it has nothing left to do. The directories on the way to the socket are
// watched with inotify; where the host has no watch to give, they are
// looked at every few seconds instead.
class MachineWatch {
 public:
  // The socket must exist already.
  MachineWatch(std::filesystem::path machineDir, std::filesystem::path socketFile);
  ~MachineWatch();
  MachineWatch(const MachineWatch&) = delete;
  MachineWatch& operator=(const MachineWatch&) = delete;

  // Readable when something changed on the way; -1 without inotify.
  int Descriptor() const { return inotifyFd_; }
  // How long to wait at most between two looks: -1 with inotify.
  int IntervalMs() const;
  // Takes what the descriptor has and looks; true once the machine is gone.
  bool Gone();

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
  };
  // False when the path no longer leads to the same file; a look that fails
  // for another reason (a full table, a permission) proves nothing.
  static bool StillThere(const std::filesystem::path& path, const Identity& identity);

  std::filesystem::path machineDir_;
  std::filesystem::path socketFile_;
  Identity machine_;
  Identity socket_;
  int inotifyFd_ = -1;
};

}  // namespace nox
