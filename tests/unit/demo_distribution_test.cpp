#include <gtest/gtest.h>

#include <map>
#include <set>

#include "demo/demo_distribution.h"
#include "engine/run_program.h"
#include "demo/suite_standins.h"
#include "support/program_session.h"

namespace nox {
namespace {

// Names go in under their installed form, so a compressed name on the medium counts as the file it
// becomes.
std::set<std::string> InstalledNames() {
  std::set<std::string> names;
  for (const DemoFile& f : DemoDistributionTable()) names.insert(InstalledName(f.name));
  return names;
}

TEST(DemoDistribution, HoldsEverythingTheInstallationUses) {
  const std::set<std::string> installed = InstalledNames();
  const char* needed[] = {
      // the package files
      "TUVARDOS.EXE", "ZAZUZUD.EXE", "QCKHELP.EXE", "TUVAR.HEL", "VADAZED.COM", "SECTORS.EXE", "TUVARDOS.ICO",
      "TUVAR.HLP", "TUVAR.EXE", "VADAZED.VXD", "ZAZUZUDW.EXE", "ZAZUZUD.PIF", "WMEMORY.RBT", "SYSCA.PIF",
      "AVLOAD32.EXE", "UNINST.EXE", "OPTIONS.CFG", "INSTALL.CFG",
      // and what the installation starts or copies besides them
      "NTCHECK.EXE", "DAVEVAR.EXE", "NTSERVIC.EXE", "AVFILTER.SYS", "SETUP.EXE", "DISK.ID"};
  // A set holds each name once, so count is 0 or 1.
  for (const char* name : needed) EXPECT_TRUE(installed.count(name)) << name;

  for (const MediumFile& file : DemoDistribution()) {
    const StandinProgram* standin = FindStandin(InstalledName(file.name));
    if (standin == nullptr) continue;
    EXPECT_EQ(file.bytes, StandinScript(standin->mode)) << file.name;
  }
  // A trailing underscore is mapped to the installed extension, and a name without one stays
  // unchanged.
  EXPECT_EQ(InstalledName("ZAZUZUD.EX_"), "ZAZUZUD.EXE");
  EXPECT_EQ(InstalledName("TUVAR.HLP"), "TUVAR.HLP");
}

TEST(DemoDistribution, DiskettesShareTheFilesOutOnce) {
  const auto diskettes = DemoDiskettes(3);
  ASSERT_EQ(diskettes.size(), 3u);
  std::map<std::string, int> seen;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < diskettes.size(); ++i) {
    const auto& diskette = diskettes[i];
    ASSERT_FALSE(diskette.empty());
    EXPECT_EQ(diskette[0].name, "DISK.ID");
    // DISK.ID holds three bytes. They are the diskette number as an ASCII digit, the diskette
    // count passed in, and the number of shared-out files, which is the table size minus DISK.ID
    // and SETUP.EXE.
    const std::string& id = diskette[0].bytes;
    ASSERT_EQ(id.size(), 3u);
    EXPECT_EQ(id[0], static_cast<char>('1' + i));
    EXPECT_EQ(id[1], 3);
    EXPECT_EQ(static_cast<std::size_t>(static_cast<unsigned char>(id[2])), DemoDistributionTable().size() - 2);
    bool hasSetup = false;
    for (const MediumFile& f : diskette) {
      hasSetup = hasSetup || f.name == "SETUP.EXE";
      // DISK.ID is on every diskette and SETUP.EXE only on the first, so both are left out of the
      // once-only count.
      if (f.name != "DISK.ID" && f.name != "SETUP.EXE") {
        ++seen[f.name];
        ++copied;
      }
    }
    EXPECT_EQ(hasSetup, i == 0);
    EXPECT_GT(diskette.size(), 5u) << "each diskette carries a share";
  }
  // The shared files together account for the whole table apart from those two names.
  EXPECT_EQ(copied, DemoDistributionTable().size() - 2);
  for (const auto& [name, times] : seen) EXPECT_EQ(times, 1) << name;
  for (const char* early : {"INSTALL.CFG", "OPTIONS.CFG"}) {
    bool onFirst = false;
    for (const MediumFile& f : diskettes[0]) onFirst = onFirst || f.name == early;
    EXPECT_TRUE(onFirst) << early << " is read from the first diskette at start";
  }
}

TEST(DemoDistribution, WordProcessorOpensTheCleanUpTemplate) {
  test::ProgramSession run;
  // NOXWALL_BIN points at the built programs for the word processor to run, and it is unset at the
  // end.
  setenv("NOXWALL_BIN", test::BuiltProgramsDir().c_str(), 1);
  AddDemoWordProcessor(run.Pc());
  // A second registration on the same machine must not break the first.
  AddDemoWordProcessor(run.Pc());  // again on the same machine: nothing breaks
  run.WriteDos("C:\\MACREMOV.DOT", "template");
  IgnoreError(run.Pc().Files().ChangeDir("C:\\"));

  EXPECT_TRUE(RunProgram(run.session, "MACREMOV.DOT", std::nullopt, ShowMode::Normal, ProgramWait::UntilEnd));
  // The log line has tab-separated fields: the event, the program started, its working directory,
  // and the document handed to it.
  EXPECT_NE(run.ReadHost("logs/programs.log").find("opened\tC:\\WORDPROC\\WORDPROC.EXE\tC:\\\tC:\\MACREMOV.DOT"),
            std::string::npos)
      << run.ReadHost("logs/programs.log");
  unsetenv("NOXWALL_BIN");
}

}  // namespace
}  // namespace nox
