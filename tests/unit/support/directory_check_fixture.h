#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/wizard_fixture.h"

namespace nox::test {

inline constexpr const char* kImpossible =
    "Impossible to create the indicated directory! \r\nPlease choose another one.";
inline constexpr const char* kNoSpace =
    "Insufficient free space on target drive.\r\nPlease free some space or choose another drive.";

// The directory page of a Custom installation.
class DirectoryCheckTest : public WizardTest {
 public:
  void SetUp() override {
    Create();
    win->InstallType.itemIndex = 1;
    GoTo(1);
  }

  // A directory typed on the page, and what Next does with it.
  struct Case {
    std::string name;
    std::function<void()> setup;
    std::string dir;
    std::vector<std::string> messages;
    std::uint8_t step;
  };

  // Next with the case's directory; a refused one keeps the page, an
  // accepted one is left again with Back.
  void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    if (c.setup) c.setup();
    ui.shown.clear();
    ui.Answer(std::vector<Button>(c.messages.size(), Button::Ok));
    win->DirName.text = c.dir;
    win->FocusedControl.clear();
    win->Forward_ButClick();
    EXPECT_EQ(ui.Texts(), c.messages);
    for (const auto& shown : ui.shown) {
      EXPECT_EQ(shown.kind, MessageKind::Plain);
      EXPECT_EQ(shown.buttons, std::vector<Button>{Button::Ok});
    }
    EXPECT_EQ(win->CurrentStep, c.step);
    if (c.step == 1) {
      EXPECT_TRUE(win->DirName.visible);
      EXPECT_EQ(win->DirName.text, c.dir);
      // Back in the box for the user to correct it.
      EXPECT_EQ(win->FocusedControl, "DirName");
    } else {
      win->Back_ButClick();
    }
  }
};

}  // namespace nox::test
