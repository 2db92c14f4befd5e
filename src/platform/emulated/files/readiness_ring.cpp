/*
 * Wraps one io_uring instance that holds a single multishot POLL_ADD for POLLIN on one descriptor.
 * The constructor sets up 2 submission and 64 completion entries and maps the queue rings in one
 * mapping and the submission entries in another. It turns the kernel-given offsets into pointers,
 * then calls Arm; any failure leaves the object shut and unusable. Fired consumes every pending
 * completion by advancing the shared head, and re-arms when the kernel has ended the poll. Shut
 * releases the mappings and the descriptor and nulls them, so later calls do nothing more.
 */
#include "platform/emulated/files/readiness_ring.h"

#include <linux/io_uring.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace nox {
namespace {

constexpr unsigned kEntries = 2;
constexpr unsigned kCompletions = 64;

template <class T>
T* At(void* base, unsigned offset) {
  return reinterpret_cast<T*>(static_cast<char*>(base) + offset);
}

int Enter(int ringFd, unsigned submit, unsigned flags) {
  return static_cast<int>(syscall(__NR_io_uring_enter, ringFd, submit, 0, flags, nullptr, 0));
}

}  // namespace

ReadinessRing::ReadinessRing(int fd) : fd_(fd) {
  if (fd_ < 0) return;
  io_uring_params params{};
  params.flags = IORING_SETUP_CQSIZE;
  params.cq_entries = kCompletions;
  ringFd_ = static_cast<int>(syscall(__NR_io_uring_setup, kEntries, &params));
  if (ringFd_ < 0) return;
  // Without a single mapping the completion ring would need a mapping of its own, which this code
  // does not make.
  if (!(params.features & IORING_FEAT_SINGLE_MMAP)) {
    Shut();
    return;
  }
  // One mapping covers both rings, so its size is the larger of the two ends: the end of the
  // submission index array or the end of the completion entries.
  ringSize_ = params.sq_off.array + params.sq_entries * sizeof(unsigned);
  const std::size_t cqSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
  if (cqSize > ringSize_) ringSize_ = cqSize;
  void* ring = mmap(nullptr, ringSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ringFd_,
                    IORING_OFF_SQ_RING);
  sqesSize_ = params.sq_entries * sizeof(io_uring_sqe);
  void* sqes = mmap(nullptr, sqesSize_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ringFd_,
                    IORING_OFF_SQES);
  ring_ = ring == MAP_FAILED ? nullptr : ring;
  sqes_ = sqes == MAP_FAILED ? nullptr : static_cast<io_uring_sqe*>(sqes);
  if (ring_ == nullptr || sqes_ == nullptr) {
    Shut();
    return;
  }
  sqTail_ = At<unsigned>(ring_, params.sq_off.tail);
  sqMask_ = At<unsigned>(ring_, params.sq_off.ring_mask);
  sqArray_ = At<unsigned>(ring_, params.sq_off.array);
  sqFlags_ = At<unsigned>(ring_, params.sq_off.flags);
  cqHead_ = At<unsigned>(ring_, params.cq_off.head);
  cqTail_ = At<unsigned>(ring_, params.cq_off.tail);
  cqMask_ = At<unsigned>(ring_, params.cq_off.ring_mask);
  cqes_ = At<io_uring_cqe>(ring_, params.cq_off.cqes);
  if (!Arm()) Shut();
}

ReadinessRing::~ReadinessRing() { Shut(); }

void ReadinessRing::Shut() {
  if (sqes_ != nullptr) munmap(sqes_, sqesSize_);
  if (ring_ != nullptr) munmap(ring_, ringSize_);
  if (ringFd_ >= 0) close(ringFd_);
  sqes_ = nullptr;
  ring_ = nullptr;
  ringFd_ = -1;
}

bool ReadinessRing::Arm() {
  const unsigned tail = *sqTail_;
  const unsigned index = tail & *sqMask_;
  io_uring_sqe& sqe = sqes_[index];
  std::memset(&sqe, 0, sizeof sqe);
  sqe.opcode = IORING_OP_POLL_ADD;
  sqe.fd = fd_;
  sqe.poll32_events = POLLIN;
  sqe.len = IORING_POLL_ADD_MULTI;
  sqe.user_data = 1;
  // Each slot's index points to the entry of the same number. The release store of the tail
  // publishes the entry and its index before the kernel reads them.
  sqArray_[index] = index;
  __atomic_store_n(sqTail_, tail + 1, __ATOMIC_RELEASE);
  return Enter(ringFd_, 1, 0) == 1;
}

bool ReadinessRing::Fired() {
  if (!Usable()) return true;
  bool fired = false;
  // Reports that found the ring full wait in the kernel until asked for.
  if (__atomic_load_n(sqFlags_, __ATOMIC_ACQUIRE) & IORING_SQ_CQ_OVERFLOW) {
    Enter(ringFd_, 0, IORING_ENTER_GETEVENTS);
    fired = true;
  }
  bool ended = false;
  bool failed = false;
  unsigned head = *cqHead_;
  const unsigned tail = __atomic_load_n(cqTail_, __ATOMIC_ACQUIRE);
  for (; head != tail; ++head) {
    const io_uring_cqe& report = cqes_[head & *cqMask_];
    fired = true;
    if (report.res < 0) failed = true;
    // Without "more" the kernel has ended the poll.
    if (!(report.flags & IORING_CQE_F_MORE)) ended = true;
  }
  // Storing the head hands the consumed slots back to the kernel.
  __atomic_store_n(cqHead_, head, __ATOMIC_RELEASE);
  // When the ring is shut here, fired is already true from the report, so the caller sees one last
  // true.
  if (failed || (ended && !Arm())) Shut();
  return fired;
}

}  // namespace nox
