#pragma once

#include <cstddef>

struct io_uring_sqe;
struct io_uring_cqe;

namespace nox {

// Tells whether a descriptor has become readable without a system call:
// the kernel posts a report into a ring shared with this process (a
// multishot poll through io_uring). The report is in the ring before the
// thread that made the ring next returns from the kernel, so a change that
// this thread could have learnt of in any way is never missed. Where the
// host offers no such ring, Usable() is false.
class ReadinessRing {
 public:
  explicit ReadinessRing(int fd);
  ~ReadinessRing();
  ReadinessRing(const ReadinessRing&) = delete;
  ReadinessRing& operator=(const ReadinessRing&) = delete;

  bool Usable() const { return ringFd_ >= 0; }
  // Whether the descriptor became readable since the last call; a ring
  // that stops working reports true once and is no longer usable.
  bool Fired();

 private:
  bool Arm();
  void Shut();

  int fd_;
  int ringFd_ = -1;
  void* ring_ = nullptr;  // both queues' rings, in one mapping
  std::size_t ringSize_ = 0;
  io_uring_sqe* sqes_ = nullptr;
  std::size_t sqesSize_ = 0;
  unsigned* sqTail_ = nullptr;
  unsigned* sqMask_ = nullptr;
  unsigned* sqArray_ = nullptr;
  unsigned* sqFlags_ = nullptr;
  unsigned* cqHead_ = nullptr;
  unsigned* cqTail_ = nullptr;
  unsigned* cqMask_ = nullptr;
  io_uring_cqe* cqes_ = nullptr;
};

}  // namespace nox
