#pragma once

#include <string_view>

namespace nox {

// A named place between two steps of a change to a file the user owns
// (between writing a work file and renaming it into place, say). Tests
// stop the program there to prove that every such instant leaves the
// whole old or the whole new file on disk:
//   NOX_CRASH_AT=<name>[@<n>]  kills this process (SIGKILL) the n-th time
//                              (1 by default) the point is reached;
//   NOX_CRASH_TRACE=<file>     appends each point's name, a line each, as
//                              it is reached, so a test can list them all.
// Without those variables a crash point does nothing.
void CrashPoint(std::string_view name);

// What a backend provides for it: appending one line to the trace file in
// one write, so that the trace stays whole when the process dies right
// after; and ending this process at once, unwinding nothing.
void AppendCrashTraceLine(const char* file, std::string_view line);
[[noreturn]] void KillThisProcess();

}  // namespace nox
