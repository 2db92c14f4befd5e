/*
 * Drives CopyDistribution against an emulated machine. Diskettes are built as directories holding
 * a DISK.ID and files, and a scripted UI puts them into drive A: whenever a given message box
 * appears. Each copy is judged by three things: what lands in C:\NOXWL, the boxes shown, and the
 * status text and bar width recorded at each event pause. The fixture constructor sets the setup
 * directory and hooks onEvents. InsertOn replaces ui.onMessage, so a test that sets its own
 * handler afterwards loses the inserts. Tests that loop over cases reuse one fixture and clear
 * what they compare themselves.
 */
#include "engine/copy_distribution.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/emulated/machine/machine_builder.h"
#include "support/copy_fixture.h"

namespace nox::test {
namespace {

constexpr const char* kAbortInstallation = "Do you want to abort installation?";
constexpr const char* kToolkitPrompt = "Please insert the Administrator's Toolkit disk";
// The box text in the distribution copy starts with the full destination path, then the message.
constexpr const char* kCreateError =
    "C:\\NOXWL\\A.EXE - Error creating this file!\r\nPlease make sure that this application is "
    "not being run and that the destination drive is not write-protected.";

// Builds the three bytes of a DISK.ID: the diskette's number as a character, then the number of
// diskettes in the set and the number of files as raw byte values, so DiskId('1', 3, 6) gives '1',
// 3, 6.
std::string DiskId(char number, int count, int total) {
  return std::string{number, static_cast<char>(count), static_cast<char>(total)};
}

// Text of the box that asks for diskette n; InsertOn keys its inserts on these strings.
std::string Prompt(int n) { return "Please insert diskette #" + std::to_string(n); }

class CopyDistributionTest : public CopyTest {
 protected:
  CopyDistributionTest() {
    session.SetupDir = "A:\\";
    MakeDirs("C:\\NOXWL");
    // What the wizard shows each time the copy lets events run.
    ui.onEvents = [this] { seen.push_back({win.TXT.text, win.CurFiles.width}); };
  }

  // A diskette of the set: its DISK.ID and files named by their content.
  void MakeDiskette(const std::string& disk, const std::string& id,
                    const std::vector<std::string>& names) {
    Diskette(disk);
    // An empty id leaves the diskette without DISK.ID, as for the blank diskette.
    if (!id.empty()) WriteOnDiskette(disk, "DISK.ID", id);
    // Each file holds "disk:name", so an installed copy tells which diskette and which source name
    // it came from; for example, B.EX_ on disk1 holds disk1:B.EX_.
    for (const std::string& name : names) WriteOnDiskette(disk, name, disk + ":" + name);
  }

  // The three diskettes of a set of six files.
  void MakeSetOfThree() {
    // All three diskettes carry the same count and total; SETUP.EXE on the first is never
    // installed.
    MakeDiskette("disk1", DiskId('1', 3, 6), {"SETUP.EXE", "A.EXE", "B.EX_"});
    MakeDiskette("disk2", DiskId('2', 3, 6), {"C.DAT", "D.DAT"});
    MakeDiskette("disk3", DiskId('3', 3, 6), {"E.DAT", "F.DAT"});
  }

  // Puts a diskette into A: when the box with that text is up.
  void InsertOn(std::map<std::string, std::vector<std::string>> inserts) {
    // The map is moved into a mutable handler that pops the front diskette of a queue each time
    // its text is shown. With an unknown text or an empty queue the drive is left as it is, so a
    // repeated prompt then gets no new diskette.
    ui.onMessage = [this, inserts = std::move(inserts)](const std::string& text) mutable {
      auto it = inserts.find(text);
      if (it == inserts.end() || it->second.empty()) return;
      Insert(it->second.front());
      it->second.erase(it->second.begin());
    };
  }

  // Uses whatever SetupDir holds at call time, so a test may change it first.
  void Run() { CopyDistribution(session, win, session.SetupDir, "C:\\NOXWL"); }

  // Splits seen into its status texts; Widths() below gives the bar widths of the same events in
  // the same order.
  std::vector<std::string> Statuses() const {
    std::vector<std::string> texts;
    for (const auto& s : seen) texts.push_back(s.first);
    return texts;
  }
  std::vector<int> Widths() const {
    std::vector<int> widths;
    for (const auto& s : seen) widths.push_back(s.second);
    return widths;
  }

  void ExpectInstalled(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, content] : files) {
      // The file name is streamed so a failed check says which file it was.
      EXPECT_EQ(ReadDos("C:\\NOXWL\\" + name), content) << name;
    }
  }
  void ExpectSetOfThreeInstalled() {
    // B.EX_ is installed as B.EXE with its bytes unchanged.
    ExpectInstalled({{"A.EXE", "disk1:A.EXE"}, {"B.EXE", "disk1:B.EX_"}, {"C.DAT", "disk2:C.DAT"},
                     {"D.DAT", "disk2:D.DAT"}, {"E.DAT", "disk3:E.DAT"}, {"F.DAT", "disk3:F.DAT"}});
    // SETUP.EXE, DISK.ID and the underscored name must not appear in the target.
    EXPECT_EQ(ReadDos("C:\\NOXWL\\SETUP.EXE"), "<missing>");
    EXPECT_EQ(ReadDos("C:\\NOXWL\\DISK.ID"), "<missing>");
    EXPECT_EQ(ReadDos("C:\\NOXWL\\B.EX_"), "<missing>");
  }

  // One pair per event pause: status text and CurFiles width.
  std::vector<std::pair<std::string, int>> seen;
};

// Copying from a directory asks for no diskette. DISK.ID is not copied although it names diskette
// 2 of 3, and the subdirectory is not descended into.
TEST_F(CopyDistributionTest, OneDirectoryIsCopiedOnceWithoutDiskettes) {
  session.NoDiskettePrompts = true;
  session.SetupDir = "C:\\DIST\\";
  WriteDos("C:\\DIST\\Setup.exe", "program");
  WriteDos("C:\\DIST\\DISK.ID", DiskId('2', 3, 40));
  WriteDos("C:\\DIST\\TUVAR.EX_", "tuvar");
  WriteDos("C:\\DIST\\HIDDEN.DAT", "hidden", kAttrHidden);
  WriteDos("C:\\DIST\\SUB\\INNER.DAT", "inner");
  Run();

  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(ReadDos("C:\\NOXWL\\TUVAR.EXE"), "tuvar");
  EXPECT_EQ(ReadDos("C:\\NOXWL\\HIDDEN.DAT"), "hidden");
  EXPECT_EQ(ReadDos("C:\\NOXWL\\Setup.exe"), "program");  // only SETUP.EXE itself is left out
  EXPECT_EQ(ReadDos("C:\\NOXWL\\DISK.ID"), "<missing>");
  EXPECT_FALSE(files().DirectoryExists("C:\\NOXWL\\SUB"));
  // Statuses name the source file as it stands, TUVAR.EX_ before its rename, and the hidden file
  // is copied like any other.
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Copying NOXWALL files to C:\\NOXWL:\r\nHIDDEN.DAT",
                                                  "Copying NOXWALL files to C:\\NOXWL:\r\nSetup.exe",
                                                  "Copying NOXWALL files to C:\\NOXWL:\r\nTUVAR.EX_"}));
  // The file bar stays at zero and hidden here, although DISK.ID gives a total of 40.
  EXPECT_EQ(Widths(), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(win.CurFiles.visible);
  EXPECT_FALSE(win.TotFiles.visible);
  // The copy leaves the current directory at the source, without its trailing backslash.
  EXPECT_EQ(files().CurrentDir(), "C:\\DIST");
  EXPECT_EQ(win.DEBUG_LBL.text, "A0/2");
}

TEST_F(CopyDistributionTest, DisketteIsAskedForUntilTheRightOneIsIn) {
  struct Case {
    const char* name;
    const char* first;  // in the drive at the start; "" for none
    std::map<std::string, std::vector<std::string>> inserts;
    std::vector<std::string> prompts;
  };
  // In "out of order", disk3 is pushed at the first Prompt(2); it is refused, Prompt(2) is shown
  // again, and disk2 follows.
  const std::vector<Case> cases{
      {"in order", "disk1", {{Prompt(2), {"disk2"}}, {Prompt(3), {"disk3"}}}, {Prompt(2), Prompt(3)}},
      {"out of order",
       "disk1",
       {{Prompt(2), {"disk3", "disk2"}}, {Prompt(3), {"disk3"}}},
       {Prompt(2), Prompt(2), Prompt(3)}},
      {"second diskette first",
       "disk2",
       {{Prompt(1), {"disk1"}}, {Prompt(2), {"disk2"}}, {Prompt(3), {"disk3"}}},
       {Prompt(1), Prompt(2), Prompt(3)}},
      {"diskette without DISK.ID",
       "blank",
       {{Prompt(1), {"disk1"}}, {Prompt(2), {"disk2"}}, {Prompt(3), {"disk3"}}},
       {Prompt(1), Prompt(2), Prompt(3)}},
      {"empty drive",
       "",
       {{Prompt(1), {"disk1"}}, {Prompt(2), {"disk2"}}, {Prompt(3), {"disk3"}}},
       {Prompt(1), Prompt(2), Prompt(3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The diskettes are rebuilt for each case, and a blank diskette holding X.DAT and no DISK.ID
    // is always there to be inserted.
    MakeSetOfThree();
    MakeDiskette("blank", "", {"X.DAT"});
    // An empty first name means the drive is ejected before the run.
    if (*c.first) {
      Insert(c.first);
    } else {
      EjectMedium(built.machine.Dir(), 'A');
    }
    // Clears what the previous case left, so the checks below hold per case.
    ui.shown.clear();
    seen.clear();
    // One Ok per expected prompt; Abort is never chosen here.
    ui.Answer(std::vector<Button>(c.prompts.size(), Button::Ok));
    InsertOn(c.inserts);
    Run();

    EXPECT_EQ(ui.Texts(), c.prompts);
    for (const auto& shown : ui.shown) {
      // Diskette prompts are Information boxes offering Ok and Abort.
      EXPECT_EQ(shown.kind, MessageKind::Information);
      EXPECT_EQ(shown.buttons, (std::vector<Button>{Button::Ok, Button::Abort}));
    }
    ExpectSetOfThreeInstalled();
    EXPECT_EQ(ReadDos("C:\\NOXWL\\X.DAT"), "<missing>");
    EXPECT_EQ(Statuses().size(), 6u);  // nothing from a wrong diskette
    EXPECT_EQ(win.DEBUG_LBL.text, "A0/4");
  }
}

TEST_F(CopyDistributionTest, ShortDiskIdKeepsTheCountAndTotalOfTheDisketteBefore) {
  MakeDiskette("disk1", DiskId('1', 2, 4), {"A.DAT", "B.DAT"});
  // Disk2's DISK.ID is a single byte, so the set of 2 diskettes and the total of 4 files come from
  // disk1.
  MakeDiskette("disk2", "2", {"C.DAT", "D.DAT"});
  Insert("disk1");
  ui.Answer({Button::Ok});
  InsertOn({{Prompt(2), {"disk2"}}});
  Run();

  EXPECT_EQ(ui.Texts(), std::vector<std::string>{Prompt(2)});
  ExpectInstalled({{"C.DAT", "disk2:C.DAT"}, {"D.DAT", "disk2:D.DAT"}});
  // With the kept total of 4 the bar moves by 304/4 = 76 per file: 0, 76, 152 and 228 before A, B,
  // C and D.
  EXPECT_EQ(Widths(), (std::vector<int>{0, 76, 152, 228}));
}

TEST_F(CopyDistributionTest, CountOfOneAsksForNoFurtherDiskette) {
  // Bytes after the first three are ignored, and a count of 1 ends the set with disk1.
  MakeDiskette("disk1", DiskId('1', 1, 2) + "trailing bytes", {"A.DAT"});
  Insert("disk1");
  Run();
  EXPECT_TRUE(ui.shown.empty());
  ExpectInstalled({{"A.DAT", "disk1:A.DAT"}});
}

// 13 files against a total of 10: the bar moves by 304/10 and stops full.
TEST_F(CopyDistributionTest, FileBarFollowsTheTotalOfDiskIdAndStopsFull) {
  std::vector<std::string> names;
  for (char c = 'A'; c <= 'M'; ++c) names.push_back(std::string(1, c) + ".DAT");
  MakeDiskette("disk1", DiskId('1', 1, 10), names);
  Insert("disk1");
  Run();

  // The width before file i is i*304/10 rounded down, for example 3*304/10 = 91. From the eleventh
  // file on it stays at 304.
  EXPECT_EQ(Widths(),
            (std::vector<int>{0, 30, 60, 91, 121, 152, 182, 212, 243, 273, 304, 304, 304}));
  // When the copy ends the bar is reset to zero and hidden.
  EXPECT_FALSE(win.CurFiles.visible);
  EXPECT_EQ(win.CurFiles.width, 0);
}

TEST_F(CopyDistributionTest, AbortAtTheDiskettePromptAsksTheAbortQuestion) {
  MakeSetOfThree();
  Insert("disk1");
  // No keeps the installation going and the box comes back; so does
  // closing it. Yes ends the program.
  ui.Answer({Button::Abort, Button::No, Button::Close, Button::Abort, Button::Yes});
  // Yes at the abort question leaves Run by throwing ProgramEnded.
  EXPECT_THROW(Run(), ProgramEnded);
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{Prompt(2), kAbortInstallation, Prompt(2),
                                                  Prompt(2), kAbortInstallation}));
  // A.EXE from disk1 was installed before the prompt for disk2 came up.
  ExpectInstalled({{"A.EXE", "disk1:A.EXE"}});
}

// With the admin toolkit flag set, the toolkit disk is asked for when the last diskette has no
// AVADMIN.EXE, and its AVADMIN.EXE and ADMIN.HLP are then installed.
TEST_F(CopyDistributionTest, ToolkitDiskIsAskedForWhenTheDiskettesLackIt) {
  struct Case {
    const char* name;
    bool fromDirectory;
    bool avadminOnLastDiskette;
    std::vector<Button> answers;
    std::vector<std::string> texts;
    std::vector<std::string> inserts;  // at each toolkit prompt
  };
  // In "abort declined", disk1 goes back in at the first toolkit prompt; Abort then No brings the
  // prompt back, and the toolkit diskette is inserted at the second.
  const std::vector<Case> cases{
      {"last diskette without it", false, false, {Button::Ok}, {kToolkitPrompt}, {"toolkit"}},
      {"abort declined",
       false,
       false,
       {Button::Abort, Button::No, Button::Ok},
       {kToolkitPrompt, kAbortInstallation, kToolkitPrompt},
       {"disk1", "toolkit"}},
      {"last diskette with it", false, true, {}, {}, {}},
      {"one directory", true, false, {}, {}, {}},
  };
  // Set once and shared by all cases.
  session.Config.EffectiveOptions.Flags = kFlagAdminToolkit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // When copying from a directory the toolkit disk is never asked for.
    session.NoDiskettePrompts = c.fromDirectory;
    std::vector<std::string> names{"A.DAT"};
    if (c.avadminOnLastDiskette) names.push_back("AVADMIN.EXE");
    MakeDiskette("disk1", DiskId('1', 1, 2), names);
    MakeDiskette("toolkit", DiskId('1', 1, 2), {"AVADMIN.EXE", "ADMIN.HLP"});
    Insert("disk1");
    ui.shown.clear();
    ui.Answer(c.answers);
    InsertOn({{kToolkitPrompt, c.inserts}});
    Run();

    EXPECT_EQ(ui.Texts(), c.texts);
    if (!c.texts.empty()) {
      // Unlike the diskette prompts, the toolkit prompt is a Confirmation box.
      EXPECT_EQ(ui.shown[0].kind, MessageKind::Confirmation);
      EXPECT_EQ(ui.shown[0].buttons, (std::vector<Button>{Button::Ok, Button::Abort}));
      ExpectInstalled({{"AVADMIN.EXE", "toolkit:AVADMIN.EXE"}, {"ADMIN.HLP", "toolkit:ADMIN.HLP"}});
      EXPECT_EQ(win.DEBUG_LBL.text, "A0/3");
    } else {
      EXPECT_EQ(ReadDos("C:\\NOXWL\\ADMIN.HLP"), "<missing>");
    }
    EXPECT_EQ(ReadDos("C:\\NOXWL\\DISK.ID"), "<missing>");
    // Removed so the next case starts without toolkit files; the error for an absent file is
    // ignored.
    IgnoreError(files().Delete("C:\\NOXWL\\AVADMIN.EXE"));
    IgnoreError(files().Delete("C:\\NOXWL\\ADMIN.HLP"));
  }
}

// The target refuses A.EXE until the user mends it; what the user answers
// when the copy is missing decides whether it is tried again.
TEST_F(CopyDistributionTest, CopyThatIsNotThereIsPutToTheUser) {
  struct Case {
    std::vector<Button> answers;  // to the "could not be created" box and after
    bool retried;
    std::vector<int> widths;  // a retried file is counted again
  };
  MakeDiskette("disk1", DiskId('1', 1, 2), {"A.EXE", "B.DAT"});
  Insert("disk1");
  // Widths follow the total of 2 from DISK.ID: 0 and 152 before A.EXE and B.DAT. A retry of A.EXE
  // adds a step at 152 and pushes B.DAT to 304.
  for (const Case& c : {Case{{Button::Retry}, true, {0, 152, 304}},
                        Case{{Button::Abort, Button::No}, true, {0, 152, 304}},
                        Case{{Button::Ignore}, false, {0, 152}},
                        Case{{Button::Close}, false, {0, 152}}}) {
    SCOPED_TRACE(testing::PrintToString(c.answers));
    // Each case starts with A.EXE absent and its create fault set again.
    IgnoreError(files().Delete("C:\\NOXWL\\A.EXE"));
    SetIni("Faults", "C:\\NOXWL\\A.EXE", "create-fails");
    ui.shown.clear();
    seen.clear();
    // The first queued answer goes to the create error box; the case's answers then go to the
    // "could not be created" box.
    ui.Answer({Button::Ignore});
    ui.Answer(c.answers);
    // Clearing the fault while that box is up lets a retry succeed, and Abort declined with No
    // also retries.
    ui.onMessage = [&](const std::string& text) {
      if (text == "C:\\NOXWL\\A.EXE could not be created!") SetIni("Faults", "C:\\NOXWL\\A.EXE", "");
    };
    Run();

    ASSERT_GE(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, kCreateError);
    EXPECT_EQ(ui.shown[1].text, "C:\\NOXWL\\A.EXE could not be created!");
    EXPECT_EQ(ui.shown[1].kind, MessageKind::Error);
    EXPECT_EQ(ui.shown[1].buttons, kAbortRetryIgnore);
    EXPECT_EQ(ReadDos("C:\\NOXWL\\A.EXE"), c.retried ? "disk1:A.EXE" : "<missing>");
    EXPECT_EQ(ReadDos("C:\\NOXWL\\B.DAT"), "disk1:B.DAT");
    EXPECT_EQ(Widths(), c.widths);
  }
}

}  // namespace
}  // namespace nox::test
