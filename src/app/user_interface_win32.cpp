#include "app/user_interface_win32.h"

#include "app/message_box_win32.h"
#include "app/run_journal.h"
#include "app/window_kit_win32.h"

namespace nox {

Win32UserInterface::Win32UserInterface(Journal& journal, FileSystem* files)
    : journal_(journal), files_(files) {}

Win32UserInterface::~Win32UserInterface() = default;

void Win32UserInterface::AddWindow(HWND window) { windows_.push_back(window); }

std::vector<HWND> Win32UserInterface::DisableOthers(HWND modal) {
  std::vector<HWND> disabled;
  for (HWND window : windows_) {
    if (window == modal || !IsWindowEnabled(window)) continue;
    EnableWindow(window, FALSE);
    disabled.push_back(window);
  }
  return disabled;
}

Button Win32UserInterface::ShowMessage(MessageKind kind, const std::string& caption,
                                       const std::string& text, const std::vector<Button>& buttons) {
  // The box belongs to the window the user works with, so that it stays
  // in front of it.
  HWND owner = ModalWindow();
  if (owner == nullptr && !windows_.empty()) owner = windows_.front();
  MessageBoxWindow box(kind, caption, text, buttons, owner);
  std::vector<HWND> disabled = DisableOthers(box.Handle());
  modal_.push_back(box.Handle());
  ShowWindow(box.Handle(), SW_SHOW);
  SetForegroundWindow(box.Handle());
  Refresh();
  if (waits_ != nullptr) {
    waits_->AtMessageBox(box);
  } else {
    while (!box.Finished()) {
      Block(kNoWaitHandle);
      ProcessEvents();
    }
  }
  modal_.pop_back();
  for (HWND window : disabled) EnableWindow(window, TRUE);
  ShowWindow(box.Handle(), SW_HIDE);

  JournalMessage(journal_, kind, caption, text, buttons, box.Answer());
  return box.Answer();
}

void Win32UserInterface::OnRefresh(std::function<void()> refresh) {
  refreshers_.push_back(std::move(refresh));
}

void Win32UserInterface::Refresh() {
  for (const auto& refresh : refreshers_) refresh();
}

void Win32UserInterface::DispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Tab, Enter, Esc and the accelerators of the program's dialogs.
    HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && HasDialogKeys(root) && IsDialogMessageA(root, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // A handler may unwatch handles, so the signalled ones are found first.
  std::vector<std::function<void()>> signalled;
  for (const auto& [handle, callback] : watched_) {
    if (WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) signalled.push_back(callback);
  }
  for (const auto& callback : signalled) callback();
}

void Win32UserInterface::Block(WaitHandle handle) {
  std::vector<HANDLE> handles;
  if (handle.Valid()) handles.push_back(reinterpret_cast<HANDLE>(handle.value));
  for (const auto& [watched, callback] : watched_) {
    if (handles.size() < MAXIMUM_WAIT_OBJECTS - 1) handles.push_back(watched);
  }
  // MWMO_INPUTAVAILABLE: messages already in the queue wake it too, not
  // only those that came since the queue was last looked at.
  MsgWaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.data(), INFINITE,
                              QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32UserInterface::ProcessEvents() {
  Refresh();
  DispatchPending();
}

void Win32UserInterface::WaitForEvents(WaitHandle handle) {
  Refresh();
  if (!handle.Valid() && waits_ != nullptr) {
    waits_->AtIdle("the installation");
    DispatchPending();
    return;
  }
  if (handle.Valid() && WaitForSingleObject(reinterpret_cast<HANDLE>(handle.value), 0) == WAIT_OBJECT_0) {
    DispatchPending();
    return;
  }
  Block(handle);
  DispatchPending();
}

void Win32UserInterface::Watch(WaitHandle handle, std::function<void()> onSignalled) {
  watched_[reinterpret_cast<HANDLE>(handle.value)] = std::move(onSignalled);
}

void Win32UserInterface::Unwatch(WaitHandle handle) {
  watched_.erase(reinterpret_cast<HANDLE>(handle.value));
}

void Win32UserInterface::RestoreApplication() {
  for (HWND window : windows_) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  }
  // The window the user works with comes to the front with the focus.
  if (HWND front = ModalWindow()) SetForegroundWindow(front);
}

void Win32UserInterface::RunModal(HWND window, const std::string& name,
                                  const std::function<bool()>& finished) {
  modal_.push_back(window);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  Refresh();
  while (!finished()) {
    if (waits_ == nullptr) {
      Block(kNoWaitHandle);
      ProcessEvents();
      continue;
    }
    ProcessEvents();
    if (finished()) break;
    // A window hidden by its own logic (the wizard after a refused
    // restart) still holds the run until it is finished or the program ends.
    waits_->AtIdle(IsWindowVisible(window) ? name : name + ", hidden");
  }
  modal_.pop_back();
}

void Win32UserInterface::EndProgram() { Exit(0); }

void Win32UserInterface::Exit(int code) { EndRun(journal_, files_, code); }

}  // namespace nox
