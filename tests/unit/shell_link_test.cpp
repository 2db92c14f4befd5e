/*
 * Checks that EncodeShellLink output decodes to the same fields the ShellLink held, first through
 * a test reader and then, when it is installed, through an external command-line reader. Sample
 * builds one fully populated link. Both round-trip tests encode it twice, once with the unicode
 * switch off and once with it on. Capture runs a shell command and returns its standard output, so
 * the external check can search that output for strings.
 */
#include "platform/emulated/shell/shell_link.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/shell_link_reader.h"

namespace nox {
namespace {

ShellLink Sample(bool unicode) {
  ShellLink link;
  link.targetPath = "C:\\Program Files\\NOXWALL\\TUVAR.EXE";
  link.description = "NOXWALL \xC9tude";  // a letter beyond ASCII
  link.workingDir = "C:\\Program Files\\NOXWALL";
  link.arguments = "/VERIFY";
  link.iconLocation = "C:\\Program Files\\NOXWALL\\TUVAR.EXE";
  link.iconIndex = 2;
  link.showCommand = ShowMode::MinNoActive;
  link.hotKey = 0x0654;
  link.targetAttributes = 0x20;
  link.targetSize = 12345;
  // Nanoseconds from the Unix epoch: 946684800 seconds times 10^9.
  link.targetTime = 946684800LL * 1000000000;  // 2000-01-01
  link.driveType = 3;
  link.volumeLabel = "SYSTEM";
  link.unicode = unicode;
  return link;
}

TEST(ShellLinkTest, ReadsBackWhatWasWritten) {
  for (bool unicode : {false, true}) {
    const std::optional<test::ReadLink> read =
        test::ShellLinkReader::Read(EncodeShellLink(Sample(unicode)));
    ASSERT_TRUE(read.has_value()) << unicode;
    // Bit 0x80 of the header flags must follow the unicode switch, while every string below must
    // read back the same either way.
    EXPECT_EQ(read->flags & 0x80, unicode ? 0x80u : 0u);
    EXPECT_EQ(read->basePath, "C:\\Program Files\\NOXWALL\\TUVAR.EXE");
    // The single non-ASCII byte of the description comes back from the reader as a two-byte UTF-8
    // sequence.
    EXPECT_EQ(read->name, "NOXWALL \xC3\x89tude");
    EXPECT_EQ(read->workingDir, "C:\\Program Files\\NOXWALL");
    EXPECT_EQ(read->arguments, "/VERIFY");
    EXPECT_EQ(read->iconLocation, "C:\\Program Files\\NOXWALL\\TUVAR.EXE");
    EXPECT_EQ(read->iconIndex, 2);
    EXPECT_EQ(read->showCommand, static_cast<std::uint32_t>(ShowMode::MinNoActive));
    EXPECT_EQ(read->hotKey, 0x0654);
    EXPECT_EQ(read->attributes, 0x20u);
    EXPECT_EQ(read->size, 12345u);
    // Counted in 100 ns ticks: (946684800 + 11644473600) seconds times 10^7 gives
    // 125911584000000000.
    EXPECT_EQ(read->writeTime, 125911584000000000ULL);  // 2000-01-01 counted from 1601
    EXPECT_EQ(read->driveType, 3u);
    EXPECT_EQ(read->volumeLabel, "SYSTEM");
  }
}

TEST(ShellLinkTest, LeavesOutStringsThatAreEmpty) {
  ShellLink link;
  link.targetPath = "C:\\A.EXE";
  const std::optional<test::ReadLink> read = test::ShellLinkReader::Read(EncodeShellLink(link));
  ASSERT_TRUE(read.has_value());
  // With only a target path set, no string-presence flag is set, and each absent string tests
  // false.
  EXPECT_EQ(read->flags, 0x02u);  // link information only
  EXPECT_EQ(read->basePath, "C:\\A.EXE");
  EXPECT_FALSE(read->name || read->workingDir || read->arguments || read->iconLocation);
  EXPECT_EQ(read->writeTime, 0u);
}

std::string Capture(const std::string& command) {
  std::string out;
  // The pclose deleter closes the pipe on every return. A failed popen yields an empty result,
  // which the skip check below reads as a missing tool.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 512> buffer;
  while (fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) out += buffer.data();
  return out;
}

// The format's own reader of another make agrees with ours.
TEST(ShellLinkTest, LnkinfoReadsTargetAndDescription) {
  if (Capture("command -v lnkinfo").empty()) GTEST_SKIP() << "lnkinfo is not installed";
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nox_shell_link_test";
  std::filesystem::create_directories(dir);
  for (bool unicode : {false, true}) {
    const std::filesystem::path file = dir / (unicode ? "unicode.lnk" : "ansi.lnk");
    std::ofstream(file, std::ios::binary) << EncodeShellLink(Sample(unicode));
    // Quoting the path keeps the shell from splitting it at spaces, and 2>&1 pulls error text into
    // the output that failing expectations print.
    const std::string out = Capture("lnkinfo '" + file.string() + "' 2>&1");
    EXPECT_NE(out.find("C:\\Program Files\\NOXWALL\\TUVAR.EXE"), std::string::npos) << out;
    EXPECT_NE(out.find("NOXWALL \xC3\x89tude"), std::string::npos) << out;
    EXPECT_NE(out.find("/VERIFY"), std::string::npos) << out;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nox
