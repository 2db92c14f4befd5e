/*
 * Tests how the wizard window reads its starting settings and checks the system: the default
 * directory, the choices' defaults, the second file name taken from the computer name, the
 * run-mode flags from the command line and start drive, the system check in FormCreate, window
 * placement and minimising. ReadSettings may be called again on one window after the registry,
 * computer name or session fields change, so the case tables for it share one Build. The
 * FormCreate tests build afresh for each case.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "support/wizard_fixture.h"
#include "wizard/os_check.h"

namespace nox {
namespace {

using test::ProgramEnded;
using test::WizardTest;

TEST_F(WizardTest, DirectoryDefaultsToThePreviousInstallation) {
  // The computer's own folder is put aside, and back with the test.
  struct PutBack {
    // The destructor restores the folder even when an ASSERT below leaves the test early.
    FileSystem& files;
    bool moved = false;
    ~PutBack() {
      if (!moved) return;
      // The folder ReadSettings recreated is removed first, so its name is free for the rename
      // back.
      IgnoreError(files.RemoveDir("C:\\Program Files"));
      IgnoreError(files.Rename("C:\\PROGRAMS.OLD", "C:\\Program Files"));
    }
  } putBack{files()};
  // With the folder moved aside, the test shows that ReadSettings creates C:\Program Files when it
  // is missing.
  if (files().DirectoryExists("C:\\Program Files")) {
    ASSERT_EQ(files().Rename("C:\\Program Files", "C:\\PROGRAMS.OLD"), kErrorSuccess);
    putBack.moved = true;
  }
  Build();
  win->ReadSettings();
  EXPECT_EQ(win->DirName.text, "C:\\Program Files\\NOXWL");
  EXPECT_TRUE(files().DirectoryExists("C:\\Program Files"));

  SetRegistryDirectory("D:\\TOOLS\\NOX");
  win->ReadSettings();
  EXPECT_EQ(win->DirName.text, "D:\\TOOLS\\NOX");

  // A 300-character name is cut so the whole path is 255 characters: 3 for "C:\" plus 252.
  SetRegistryDirectory("C:\\" + std::string(300, 'L'));
  win->ReadSettings();
  EXPECT_EQ(win->DirName.text, "C:\\" + std::string(252, 'L'));
}

TEST_F(WizardTest, ChoicesStartAtTheirDefaults) {
  Create();
  EXPECT_TRUE(win->CreateRescue.checked);
  EXPECT_FALSE(win->SingleSecure.checked);
  EXPECT_TRUE(win->DoubleSecure.checked);
  EXPECT_TRUE(win->SecondSecureName.enabled);
  EXPECT_TRUE(win->InstallTSR.checked);
  EXPECT_TRUE(win->ProtectMacro.checked);
  EXPECT_EQ(win->InstallType.itemIndex, 0);
  EXPECT_EQ(win->InstallType.items,
            (std::vector<std::string>{"&Typical installation", "C&ustom installation"}));
  EXPECT_EQ(win->InstallType.text,
            "Please select the installation type you would like to perform:");
  EXPECT_EQ(win->Abort_But.text, "E&xit");
  EXPECT_EQ(win->Back_But.text, "< &Back");
}

TEST_F(WizardTest, SecondNameComesFromTheComputerName) {
  struct Case {
    std::optional<std::string> computer;
    std::string expected;
  };
  // One writable and one read-only file, so the name probe meets an existing file of each kind.
  WriteDosFile("C:\\EXISTS.ATV", "");
  WriteDosFile("C:\\LOCKED.ATV", "", kAttrReadOnly);
  // Names longer than eight characters are cut, as WORKSTATION1234 becomes WORKSTAT. Any failed
  // probe, empty name or unreadable name falls back to SECOND.ATV.
  const Case cases[] = {
      {"PC", "PC.ATV"},
      {"WORKSTATION1234", "WORKSTAT.ATV"},
      {"EXISTS", "EXISTS.ATV"},       // an existing writable file is fine
      {"LOCKED", "SECOND.ATV"},       // the probe fails with access denied
      {"BAD|NAME", "SECOND.ATV"},     // the probe fails with a bad name
      {"", "SECOND.ATV"},
      {std::nullopt, "SECOND.ATV"},   // the name cannot be read
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.computer.value_or("(unreadable)"));
    SetComputerName(c.computer);
    win->ReadSettings();
    EXPECT_EQ(win->SecondSecureName.text, c.expected);
  }
  // Probing a name that does not yet exist leaves no file behind.
  EXPECT_FALSE(files().FileExists("C:\\PC.ATV"));
}

TEST_F(WizardTest, CommandLineAndStartDriveChooseTheRunMode) {
  struct Case {
    std::string setupDir;
    std::vector<std::string> parameters;
    bool noDiskettePrompts;
    bool networkMode;
  };
  const Case cases[] = {
      {"A:\\", {}, false, false},
      {"A:\\", {"/B"}, true, false},
      {"a:\\", {"/b"}, true, false},
      {"A:\\", {"/lan"}, true, true},
      {"A:\\", {"/LAN:1", "/BB", "B", "-B"}, false, false},
      {"A:\\", {"x", "/Lan", "/b", "/LAN"}, true, true},
      {"C:\\SETUP\\", {}, true, false},
      {"\\\\SERVER\\SHARE\\SUITE\\", {}, true, false},
  };
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setupDir + " " + (c.parameters.empty() ? "" : c.parameters[0]));
    session->SetupDir = c.setupDir;
    session->CommandLine = c.parameters;
    // Each case starts from false, so a true value can only come from this case's own inputs.
    session->NetworkMode = false;
    win->ReadSettings();
    EXPECT_EQ(session->NoDiskettePrompts, c.noDiskettePrompts);
    EXPECT_EQ(session->NetworkMode, c.networkMode);
  }
}

TEST_F(WizardTest, WrongSystemEndsTheProgramWithItsName) {
  struct Case {
    std::uint8_t osKind;
    std::uint16_t flags;
    bool fits;
  };
  // 0x30 passes only on Windows 95. kOsOther fails with every flag value tried.
  const Case cases[] = {
      {kOsWindows95, kFlagWindows95, true},  {kOsWindows95, kFlagWindowsNt, false},
      {kOsWindows95, 0x30, true},            {kOsWindowsNt, kFlagWindowsNt, true},
      {kOsWindowsNt, kFlagWindows95, false}, {kOsWindowsNt, 0x0104, false},
      {kOsOther, 0x30, false},               {kOsOther, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.osKind) << " " << c.flags);
    // The free function is checked first, and FormCreate must reach the same verdict.
    EXPECT_EQ(DistributionFitsSystem(c.osKind, c.flags), c.fits);
    ui.shown.clear();
    test::WizardOptions options;
    options.osKind = c.osKind;
    options.flags = c.flags;
    Build(options);
    // Set visible so the rejected cases can show that FormCreate hides the background.
    background.Visible = true;
    if (c.fits) {
      win->FormCreate();
      EXPECT_TRUE(ui.shown.empty());
      EXPECT_EQ(session->ApplicationTitle, "NOXWALL Installation for " + session->OsName);
      EXPECT_EQ(win->Caption, session->ApplicationTitle);
      continue;
    }
    ui.Answer({Button::Ok});
    EXPECT_THROW(win->FormCreate(), ProgramEnded);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].kind, MessageKind::Plain);
    EXPECT_EQ(ui.shown[0].buttons, std::vector<Button>{Button::Ok});
    EXPECT_EQ(ui.shown[0].text,
              "You are using a wrong version of NOXWALL!\r\nPlease obtain the correct version "
              "for your operating system: " +
                  session->OsName);
    // A rejected system leaves the title empty, hides the background and creates no install
    // directory.
    EXPECT_EQ(session->ApplicationTitle, "");
    EXPECT_FALSE(background.Visible);
    EXPECT_FALSE(files().DirectoryExists("C:\\Program Files\\NOXWL"));
  }
}

TEST_F(WizardTest, WindowSitsCentredAboveTheBottomOfTheScreen) {
  // The frame (borders and title bar) is part of the window that is placed.
  struct Case {
    int screenWidth, screenHeight, frameWidth, frameHeight;
  };
  // For example, 1024x768 with a 6x26 frame gives Top = 768 - 400 - 26 - 80 = 262 and Left = 512 -
  // Width/2.
  for (const Case c : {Case{640, 480, 0, 0}, Case{1024, 768, 6, 26}, Case{1601, 1199, 9, 31}}) {
    Build();
    session->ScreenWidth = c.screenWidth;
    session->ScreenHeight = c.screenHeight;
    win->Width = TMainWin::ClientWidth + c.frameWidth;
    win->Height = TMainWin::ClientHeight + c.frameHeight;
    win->FormCreate();
    EXPECT_EQ(win->Left, c.screenWidth / 2 - win->Width / 2);
    EXPECT_EQ(win->Top, c.screenHeight - 400 - c.frameHeight - 80);
  }
}

TEST_F(WizardTest, MinimisingTheWizardMinimisesTheApplication) {
  Create();
  // A resize while not minimised leaves the application alone. Once minimised, the wizard restores
  // itself and minimises the whole application instead.
  win->FormResize();
  EXPECT_FALSE(session->ApplicationMinimized);
  win->Minimized = true;
  win->FormResize();
  EXPECT_FALSE(win->Minimized);
  EXPECT_TRUE(session->ApplicationMinimized);
}

}  // namespace
}  // namespace nox
