#pragma once

#include "session/journal.h"
#include "session/session.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "support/scripted_ui.h"
#include "support/test_machine.h"

namespace nox::test {

// A run of the setup program on a bare test machine (drive C: only, no
// registry yet) with a scripted user.
struct MachineSession {
  TestMachine dir;
  EmulatedMachine machine{dir.Dir()};
  ScriptedUi ui;
  Journal journal;
  Session session{machine, ui, journal};
};

}  // namespace nox::test
