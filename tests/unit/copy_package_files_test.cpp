/*
 * Checks CopyPackageFiles, which copies the package files chosen in a selection from C:\NOXWL to
 * A:\. A missing source is reported in an Abort/Retry/Ignore box, and the file bar advances once
 * per package number. The fixture writes every package file but SECTORS.EXE, each with its own
 * name as content, and records the bar width at each event pause.
 */
#include "engine/copy_package_files.h"

#include <gtest/gtest.h>

#include "support/copy_fixture.h"

namespace nox::test {
namespace {

constexpr const char* kMissing = "SECTORS.EXE is missing from the files package!";
constexpr const char* kReadError =
    "Error reading data!\r\nThe source diskette may be physically damaged.";
constexpr const char* kNotCreated = "A:\\SECTORS.EXE could not be created!";

// The installation directory holds every package file but SECTORS.EXE
// (number 6); the selection leaves out ZAZUZUD.EXE (2) and QCKHELP.EXE (3).
class CopyPackageFilesTest : public CopyTest {
 protected:
  CopyPackageFilesTest() {
    for (std::string_view name : PackageFiles) {
      if (name != "SECTORS.EXE") WriteDos("C:\\NOXWL\\" + std::string(name), std::string(name));
    }
    // Only entries equal to 1 are copied; the checks below expect nothing on A: for 2 or 0.
    selection.fill(1);
    selection[1] = 2;
    selection[2] = 0;
    ui.onEvents = [this] { widths.push_back(win.CurFiles.width); };
  }

  void Run() { CopyPackageFiles(session, win, "C:\\NOXWL", "A:\\", selection); }

  PackageSelection selection{};
  std::vector<int> widths;
};

TEST_F(CopyPackageFilesTest, MissingFileIsPutToTheUser) {
  struct Case {
    const char* name;
    std::vector<Button> answers;
    bool supplied;  // the user puts the file in place while the box is up
    std::vector<std::string> texts;
    bool copied;
  };
  // Closing the missing box goes on to the copy itself, which fails to read the source and then
  // reports that A:\SECTORS.EXE could not be created; both later boxes are ignored.
  const std::vector<Case> cases{
      {"ignore", {Button::Ignore}, false, {kMissing}, false},
      {"retry", {Button::Retry}, true, {kMissing}, true},
      {"abort declined", {Button::Abort, Button::No}, true,
       {kMissing, "Do you want to abort installation?"}, true},
      {"closed", {Button::Close, Button::Ignore, Button::Ignore}, false,
       {kMissing, kReadError, kNotCreated}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IgnoreError(files().Delete("C:\\NOXWL\\SECTORS.EXE"));
    IgnoreError(files().Delete("A:\\SECTORS.EXE"));
    ui.shown.clear();
    widths.clear();
    ui.Answer(c.answers);
    ui.onMessage = [&](const std::string& text) {
      if (c.supplied && text == kMissing) WriteDos("C:\\NOXWL\\SECTORS.EXE", "SECTORS.EXE");
    };
    Run();

    EXPECT_EQ(ui.Texts(), c.texts);
    EXPECT_EQ(ui.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.shown[0].buttons, kAbortRetryIgnore);
    EXPECT_EQ(ReadDos("A:\\SECTORS.EXE"), c.copied ? "SECTORS.EXE" : "<missing>");
    for (std::size_t i = 0; i < PackageFiles.size(); ++i) {
      const std::string name(PackageFiles[i]);
      if (name == "SECTORS.EXE") continue;
      EXPECT_EQ(ReadDos("A:\\" + name), selection[i] == 1 ? name : "<missing>") << name;
    }
  }
}

// One step of the bar per package number, whether or not the file before
// was taken; the bar is hidden again at the end.
TEST_F(CopyPackageFilesTest, FileBarCountsPackageNumbers) {
  selection.fill(0);
  selection[3] = 1;
  selection[8] = 1;
  selection[17] = 1;
  Run();
  EXPECT_TRUE(ui.shown.empty());
  // The width after package number n is n*304/18 rounded down, so indexes 3, 8 and 17 (numbers 4,
  // 9 and 18) give 67, 152 and 304.
  EXPECT_EQ(widths, (std::vector<int>{4 * 304 / 18, 9 * 304 / 18, 304}));
  EXPECT_FALSE(win.CurFiles.visible);
  EXPECT_EQ(win.DEBUG_LBL.text, "B2");
  EXPECT_EQ(win.TXT.text, "Copying NOXWALL files to A:\\:\r\nINSTALL.CFG");
  // The copy leaves the current directory at the source.
  EXPECT_EQ(files().CurrentDir(), "C:\\NOXWL");
}

}  // namespace
}  // namespace nox::test
