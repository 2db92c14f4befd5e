// The version query follows the prefix's Windows version (HKCU\Software\Wine
// "Version"), as the Windows 95 and Windows NT runs rely on.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/registry.h"
#include "platform/win32/system_info.h"

namespace nox::win32 {
namespace {

TEST(Version, FollowsTheVersionSetForThePrefix) {
  Result<RegData> set = GetValue(RegRoot::CurrentUser, "Software\\Wine", "Version");
  ASSERT_TRUE(set.ok()) << "the test runs in a prefix with a version set";
  const std::string version = set.value.bytes.c_str();
  const struct {
    const char* version;
    VersionInfo expected;
  } cases[] = {{"win95", {1, 4, 0, 950}}, {"nt40", {2, 4, 0, 1381}}};
  bool known = false;
  for (const auto& c : cases) {
    if (version != c.version) continue;
    known = true;
    const VersionInfo info = Version();
    EXPECT_EQ(info.platformId, c.expected.platformId);
    EXPECT_EQ(info.major, c.expected.major);
    EXPECT_EQ(info.minor, c.expected.minor);
    EXPECT_EQ(info.build, c.expected.build);
  }
  EXPECT_TRUE(known) << version;
  EXPECT_TRUE(ComputerName().ok());
  EXPECT_FALSE(WindowsDirectory().empty());
  EXPECT_FALSE(ComSpec().empty());
}

}  // namespace
}  // namespace nox::win32
