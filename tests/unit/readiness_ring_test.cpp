/*
 * Checks that a ReadinessRing watching the read end of a pipe reports each time the pipe becomes
 * readable once, whether the write comes from this process or from a forked child. Each test gets
 * a fresh pipe, and Drain empties it so that a later write makes it readable again.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/emulated/files/readiness_ring.h"

namespace nox {
namespace {

class ReadinessRingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  void Drain() {
    char buffer[16];
    ASSERT_GT(read(fds_[0], buffer, sizeof buffer), 0);
  }
  int fds_[2] = {-1, -1};
};

TEST_F(ReadinessRingTest, ReportsEachTimeTheDescriptorBecomesReadable) {
  ReadinessRing ring(fds_[0]);
  if (!ring.Usable()) GTEST_SKIP() << "the host offers no completion ring";
  EXPECT_FALSE(ring.Fired());

  ASSERT_EQ(write(fds_[1], "x", 1), 1);
  EXPECT_TRUE(ring.Fired());
  // A second poll with no new write reports nothing.
  EXPECT_FALSE(ring.Fired());
  Drain();

  // Written by another process: seen once this one has learnt of it.
  const pid_t child = fork();
  if (child == 0) _exit(write(fds_[1], "y", 1) == 1 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(ring.Fired());
  Drain();
  EXPECT_FALSE(ring.Fired());
}

}  // namespace
}  // namespace nox
