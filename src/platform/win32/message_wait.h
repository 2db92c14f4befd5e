#pragma once

#include <vector>

#include "platform/wait_handle.h"

namespace nox::win32 {

// What a user interface of the Windows build uses to let events run: the
// window messages of this thread (the program's windows, DDE conversations)
// and the objects its waits name (a started program's process handle).

// Runs every window message waiting for this thread, then returns. False
// once a WM_QUIT has been taken from the queue (the program is asked to end).
bool RunPendingMessages();

// Sleeps in MsgWaitForMultipleObjects until one of the handles is signalled
// or a message arrives, and runs the messages that came; it costs no
// processor time while it sleeps. The index of the signalled handle, or -1
// when messages woke it (kNoWaitHandle entries are left out of the wait).
// quit is set when a WM_QUIT was taken.
int WaitForHandlesOrMessages(const std::vector<WaitHandle>& handles, bool& quit);

}  // namespace nox::win32
