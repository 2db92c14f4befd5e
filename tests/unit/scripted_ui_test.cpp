/*
 * Tests ScriptedUi, which answers message boxes from a queue and runs callbacks for watched
 * descriptors when events are processed.
 */
#include "support/scripted_ui.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace nox::test {
namespace {

TEST(ScriptedUi, AnswersInOrderAndRefusesButtonsNotOffered) {
  ScriptedUi ui;
  ui.Answer({Button::Retry, Button::Yes});
  EXPECT_EQ(ui.ShowMessage(MessageKind::Error, "", "a", {Button::Abort, Button::Retry}), Button::Retry);
  // The next queued answer, Yes, is not among the offered buttons, so a logic_error is thrown.
  EXPECT_THROW(ui.ShowMessage(MessageKind::Plain, "", "b", {Button::Ok}), std::logic_error);
}

TEST(ScriptedUi, DispatchesWatchedDescriptorsWhenEventsRun) {
  ScriptedUi ui;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int calls = 0;
  ui.Watch(WaitHandle{fds[0]}, [&] { ++calls; });
  ui.ProcessEvents();
  EXPECT_EQ(calls, 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  ui.ProcessEvents();
  EXPECT_EQ(calls, 1);
  // The written byte is never read, so the read end stays ready; calls staying at 1 after Unwatch
  // shows the callback was removed.
  ui.Unwatch(WaitHandle{fds[0]});
  ui.ProcessEvents();
  EXPECT_EQ(calls, 1);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace nox::test
