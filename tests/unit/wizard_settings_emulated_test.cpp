// The wizard's settings on what only the emulated machine can change: the
// Windows version, which a running program reads once when it starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/startup.h"
#include "support/test_computer_emulated.h"
#include "support/wizard_fixture.h"

namespace nox {
namespace {

using WizardOnAnotherSystem = test::WizardTest;

TEST_F(WizardOnAnotherSystem, SystemIsDetectedFromThePlatformId) {
  struct Case {
    int platform;
    std::uint8_t kind;
    std::string name;
  };
  const Case cases[] = {
      {kPlatformWindows, kOsWindows95, "Windows 95"},
      {kPlatformNt, kOsWindowsNt, "Windows NT"},
      {kPlatformWin32s, kOsOther, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    test::SetPlatform(computer, c.platform);
    Build();
    DetectOs(*session);
    EXPECT_EQ(session->OsKind, c.kind);
    EXPECT_EQ(session->OsName, c.name);
  }
}

}  // namespace
}  // namespace nox
