/*
 * Tests the wizard's Restart button. Pressing it shows an OK/Cancel prompt about drive A:. Only an
 * accepted restart that is not refused writes logs/restart.log, adds a journal entry and ends the
 * program.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_computer_emulated.h"
#include "support/wizard_fixture.h"

namespace nox::test {
namespace {

constexpr const char* kPrompt = "Please remove any diskette from drive A: and prepare to reboot.";

class Restart : public WizardTest {
 protected:
  void Start(std::uint8_t osKind) {
    Options options;
    options.osKind = osKind;
    Build(options);
    win->Visible = true;
  }
  // Presses Restart; true when the program ended.
  bool Press() {
    // The ProgramEnded thrown by the click marks a restart that went ahead, so true here means the
    // program ended.
    try {
      win->Restart_ButClick();
    } catch (const ProgramEnded&) {
      return true;
    }
    return false;
  }
  std::filesystem::path Log() { return test::Emulated(computer).Dir() / "logs" / "restart.log"; }
};

TEST_F(Restart, CancelBringsTheWindowBack) {
  Start(kOsWindowsNt);
  ui.Answer({Button::Cancel});
  EXPECT_FALSE(Press());
  EXPECT_TRUE(win->Visible);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].kind, MessageKind::Information);
  EXPECT_EQ(ui.shown[0].caption, "Information");
  EXPECT_EQ(ui.shown[0].text, kPrompt);
  EXPECT_EQ(ui.shown[0].buttons, (std::vector<Button>{Button::Ok, Button::Cancel}));
  // Cancel leaves the shutdown privilege off and writes no log.
  EXPECT_FALSE(session->ShutdownPrivilegeEnabled);
  EXPECT_FALSE(std::filesystem::exists(Log()));
}

TEST_F(Restart, AcceptedRestartIsRecordedAndEndsTheProgram) {
  struct Case {
    int platform;
    std::uint8_t osKind;
    bool privilege;
  };
  for (const Case& c : {Case{kPlatformWindows, kOsWindows95, false}, Case{kPlatformNt, kOsWindowsNt, true}}) {
    SCOPED_TRACE(c.osKind);
    // The log is removed first so the second case cannot pass on the first case's file.
    std::filesystem::remove(Log());
    test::SetPlatform(computer, c.platform);
    Start(c.osKind);
    ui.Answer({Button::Ok});
    EXPECT_TRUE(Press());
    // Only the NT case enables the shutdown privilege, and the journal line records which way it
    // went.
    EXPECT_EQ(session->ShutdownPrivilegeEnabled, c.privilege);
    EXPECT_TRUE(std::filesystem::exists(Log()));
    EXPECT_FALSE(win->Visible);
    EXPECT_EQ(JournalLines().back(),
              std::string(R"({"event":"restart","privilegeEnabled":)") + (c.privilege ? "true" : "false") + "}");
  }
}

TEST_F(Restart, RefusedRestartLeavesTheProgramRunningHidden) {
  // This fault makes the restart be refused: after OK the window stays hidden, yet the program
  // runs on and no log is written.
  test::Emulated(computer).Settings().Set("Faults", "restart", "refused");
  Start(kOsWindowsNt);
  ui.Answer({Button::Ok});
  EXPECT_FALSE(Press());
  EXPECT_FALSE(win->Visible);
  EXPECT_EQ(ui.shown.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Log()));
}

}  // namespace
}  // namespace nox::test
