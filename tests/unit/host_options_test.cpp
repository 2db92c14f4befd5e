/*
 * Tests ParseHostOptions, which takes the host's own options up to the first argument that is not
 * one and hands the rest to the program unchanged, and DefaultDemoMachineDir, which places the
 * demo machine under the XDG data directory.
 */
#include "app/host_options.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace nox {
namespace {

TEST(HostOptions, HostOptionsComeFirstAndTheRestIsTheProgramsCommandLine) {
  // --display takes no value, so /LAN is the first program argument and the later --foo goes to
  // the program too.
  auto parsed = ParseHostOptions({"--machine", "/m", "--exe=A:\\SETUP.EXE", "--script", "s.txt",
                                  "--journal", "j.jsonl", "--display", "/LAN", "--foo", "/b"});
  auto* options = std::get_if<HostOptions>(&parsed);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->machine, std::filesystem::path("/m"));
  EXPECT_EQ(options->exe, "A:\\SETUP.EXE");
  EXPECT_EQ(options->script, std::filesystem::path("s.txt"));
  EXPECT_EQ(options->journal, std::filesystem::path("j.jsonl"));
  EXPECT_TRUE(options->display);
  EXPECT_FALSE(options->help);
  EXPECT_EQ(options->programArguments, (std::vector<std::string>{"/LAN", "--foo", "/b"}));

  // -- ends the host options, so --help reaches the program.
  parsed = ParseHostOptions({"--", "--help"});
  options = std::get_if<HostOptions>(&parsed);
  ASSERT_NE(options, nullptr);
  EXPECT_FALSE(options->help);
  EXPECT_EQ(options->programArguments, (std::vector<std::string>{"--help"}));
}

TEST(HostOptions, BadOptionsAreErrors) {
  // An unknown option, a missing or empty value, and a value given to a flag are each rejected.
  const std::vector<std::vector<std::string>> bad = {
      {"--frobnicate"}, {"--machine"}, {"--machine="}, {"--help=yes"}, {"--script", ""},
  };
  for (const auto& args : bad) {
    auto parsed = ParseHostOptions(args);
    EXPECT_TRUE(std::holds_alternative<HostOptionsError>(parsed)) << args[0];
  }
}

TEST(HostOptions, DemoMachineFollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  std::string savedValue = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(DefaultDemoMachineDir(), std::filesystem::path("/data/noxwall/demo-machine"));
  // An empty XDG_DATA_HOME counts as unset, falling back to HOME/.local/share; HOME is set so the
  // expectation has a value even where it was unset.
  setenv("XDG_DATA_HOME", "", 1);
  setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  EXPECT_EQ(DefaultDemoMachineDir(),
            std::filesystem::path(std::getenv("HOME")) / ".local/share/noxwall/demo-machine");
  if (saved) setenv("XDG_DATA_HOME", savedValue.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace nox
