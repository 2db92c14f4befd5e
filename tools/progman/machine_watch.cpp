#include "machine_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace nox {
namespace {

constexpr int kLookIntervalMs = 2000;
constexpr std::uint32_t kWatchMask =
    IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

MachineWatch::MachineWatch(std::filesystem::path machineDir, std::filesystem::path socketFile)
    : machineDir_(std::move(machineDir)), socketFile_(std::move(socketFile)) {
  struct stat info {};
  if (::stat(machineDir_.c_str(), &info) == 0) machine_ = {info.st_dev, info.st_ino};
  if (::stat(socketFile_.c_str(), &info) == 0) socket_ = {info.st_dev, info.st_ino};

  inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotifyFd_ < 0) return;
  // Every directory from the machine's down to the socket's: removing or
  // moving any of them, or the socket, shows as an event in one of them.
  std::filesystem::path dir = machineDir_;
  bool watched = ::inotify_add_watch(inotifyFd_, dir.c_str(), kWatchMask) >= 0;
  for (const std::filesystem::path& step : socketFile_.parent_path().lexically_relative(machineDir_)) {
    if (step.empty() || step == ".") continue;
    dir /= step;
    watched = watched && ::inotify_add_watch(inotifyFd_, dir.c_str(), kWatchMask) >= 0;
  }
  if (!watched) {
    ::close(inotifyFd_);
    inotifyFd_ = -1;
  }
}

MachineWatch::~MachineWatch() {
  if (inotifyFd_ >= 0) ::close(inotifyFd_);
}

int MachineWatch::IntervalMs() const { return inotifyFd_ >= 0 ? -1 : kLookIntervalMs; }

bool MachineWatch::Gone() {
  if (inotifyFd_ >= 0) {
    // Which event it was does not matter: the look below decides.
    alignas(inotify_event) char events[4096];
    while (::read(inotifyFd_, events, sizeof events) > 0) {
    }
  }
  return !StillThere(machineDir_, machine_) || !StillThere(socketFile_, socket_);
}

bool MachineWatch::StillThere(const std::filesystem::path& path, const Identity& identity) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno != ENOENT && errno != ENOTDIR;
  return info.st_dev == identity.device && info.st_ino == identity.inode;
}

}  // namespace nox
