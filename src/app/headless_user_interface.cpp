/*
 * Acts as the user interface for a run without windows. Message boxes and modal windows go to the
 * HeadlessWaits set by SetUserWaits, waits on handles go to an EventWait, and modal_ names the
 * window that takes input now. ShowMessage and RunModal both save and restore modal_, so a box
 * opened inside a modal window leaves that window modal again once it is answered.
 */
#include "app/headless_user_interface.h"

#include <stdexcept>

#include "app/run_journal.h"

namespace nox {

Button HeadlessUserInterface::ShowMessage(MessageKind kind, const std::string& caption,
                                          const std::string& text, const std::vector<Button>& buttons) {
  // Without anyone to answer, no box may wait for ever.
  if (waits_ == nullptr) throw std::logic_error("a message box without anyone to answer it: " + text);
  const std::string outer = modal_;
  modal_ = "MessageBox";
  const Button answer = waits_->AtMessageBox(HeadlessBox{kind, caption, text, buttons});
  modal_ = outer;
  JournalMessage(journal_, kind, caption, text, buttons, answer);
  return answer;
}

void HeadlessUserInterface::ProcessEvents() { events_.RunPending(); }

void HeadlessUserInterface::WaitForEvents(WaitHandle handle) {
  // The installation waits for the user's next step.
  if (!handle.Valid() && waits_ != nullptr) {
    waits_->AtIdle("the installation");
    events_.RunPending();
    return;
  }
  events_.WaitAndRun(handle);
}

void HeadlessUserInterface::Watch(WaitHandle handle, std::function<void()> onSignalled) {
  events_.Watch(handle, std::move(onSignalled));
}

void HeadlessUserInterface::Unwatch(WaitHandle handle) { events_.Unwatch(handle); }

void HeadlessUserInterface::EndProgram() { Exit(0); }

void HeadlessUserInterface::RunModal(const std::string& window, const std::string& where,
                                     const std::function<bool()>& finished, const std::function<bool()>& visible) {
  if (waits_ == nullptr) throw std::logic_error("a modal window without anyone to use it: " + where);
  const std::string outer = modal_;
  modal_ = window;
  while (!finished()) {
    ProcessEvents();
    // finished is tested again after events run, so the user is not asked to act once events have
    // finished the window.
    if (finished()) break;
    waits_->AtIdle(visible() ? where : where + ", hidden");
  }
  modal_ = outer;
}

void HeadlessUserInterface::Exit(int code) { EndRun(journal_, files_, code); }

}  // namespace nox
