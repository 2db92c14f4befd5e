#include "app/journal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

namespace nox {
namespace {

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A line that cannot be written leaves the journal failed, said once on
// standard error; a reader that went away does not end the program.
TEST(Journal, LineThatCannotBeWrittenIsReportedOnceAndEndsNothing) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const struct {
    std::string file;
    std::function<void()> breakIt;
    const char* why;
  } cases[] = {
      {"/dev/full", [] {}, "No space left on device"},
      {"/proc/self/fd/" + std::to_string(ends[1]), [&] { ::close(ends[0]); }, "Broken pipe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Journal journal;
    ASSERT_TRUE(journal.Open(c.file));
    c.breakIt();
    testing::internal::CaptureStderr();
    journal.Event("start", {{"os", std::string("Windows 95")}});
    journal.Event("exit", {{"code", 0LL}});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(journal.Failed());
    EXPECT_EQ(journal.Failure(), "cannot write the journal " + c.file + ": " + c.why);
    EXPECT_EQ(Count(said, "cannot write the journal"), 1u) << said;
  }
  ::close(ends[1]);
}

}  // namespace
}  // namespace nox
