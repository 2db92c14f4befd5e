#pragma once

#include "session/journal.h"
#include "session/session.h"
#include "support/scripted_ui.h"
#include "support/test_computer.h"

namespace nox::test {

// A run of the setup program on the test's computer with a scripted user.
struct ComputerSession {
  TestComputer computer;
  ScriptedUi ui;
  Journal journal;
  Session session{computer.machine(), ui, journal};
};

}  // namespace nox::test
