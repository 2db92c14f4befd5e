#pragma once

namespace nox {

// SETUP.EXE is a windowed program, so Windows gives it no console of its
// own. When it was started from a command prompt and has no standard
// output, its usage and error lines go to that prompt's console instead.
// Systems without AttachConsole (Windows 95, NT 4) keep them unseen.
void UseParentConsole();

}  // namespace nox
