/*
 * Drives the rescue-diskette step of the installation wizard by pressing its Ready button and
 * checking the messages, the programs run and the files left on drive A:. The fixture fills
 * C:\NOXWL with package files and recorder programs, sets ComSpec to a 5000-byte COMMAND.COM, and
 * writes SYSCA.PIF as a script that copies a chosen file to A:\COMMAND.COM. Queued button answers
 * decide each message box. The onMessage hook lets a test change the machine while a box is open,
 * which is how retries are made to succeed. The NT fixture skips the interpreter setup and expects
 * NTCHECK.EXE to run instead.
 */
#include "rescue/rescue_diskette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/copy_fixture.h"
#include "support/recorder.h"

namespace nox::test {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kNoDiskette = "No diskette inserted in drive A:!";
constexpr const char* kNotRescue = "This is not the original rescue diskette";
constexpr const char* kWriteProtected = "Disk is write-protected!";
constexpr const char* kAbortQuestion = "Do you want to abort installation?";
constexpr const char* kNotCreated = "Warning! The rescue diskette has not been created!";
constexpr const char* kNotTransferred = "System could not be transferred to drive A:!";
constexpr const char* kNotBootable =
    "The system file COMMAND.COM has not been correctly copied to A:\r\n"
    "Your rescue diskette will not be bootable!";

const Lines kRescueFiles = {"TUVARDOS.EXE", "ZAZUZUD.EXE", "VADAZED.COM",
                            "SECTORS.EXE",  "OPTIONS.CFG", "INSTALL.CFG"};
// The length 22 is given explicitly because the bytes include a NUL, where a plain C-string
// constructor would stop.
const std::string kRescueId("THIS FILE IS!\x1a\x1a\xe8\xf3\xff\x00\x07\x07\x07", 22);

// The wizard waiting for the rescue diskette after the suite was installed
// into C:\NOXWL; SYSCA.PIF copies the command interpreter to A: (or a file
// of another size, or nothing) as the test says.
class RescueDiskette : public CopyTest {
 protected:
  explicit RescueDiskette(const MachineOptions& options = Win95(), std::uint8_t osKind = kOsWindows95)
      : CopyTest(options) {
    session.OsKind = osKind;
    win.Choices.TargetDir = "C:\\NOXWL";
    win.Rescue_Ready.visible = true;
    win.Rescue_Ready.enabled = true;
    // Each package file holds "package " followed by its own name, so a copy on A: can be matched
    // to its source.
    for (const std::string& name : kRescueFiles) WriteDos("C:\\NOXWL\\" + name, "package " + name);
    // ZAZUZUDW.EXE and NTCHECK.EXE are recorders, so Ran shows whether they were started and with
    // which arguments.
    WriteDos("C:\\NOXWL\\ZAZUZUDW.EXE", kRecorderProgram);
    WriteDos("C:\\NOXWL\\NTCHECK.EXE", kRecorderProgram);
    if (osKind != kOsWindowsNt) {
      // This Windows 95 machine names COMMAND.COM as its interpreter.
      Registry& reg = built.machine.Reg();
      const std::string environment = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
      EXPECT_EQ(reg.SetValue(RegRoot::LocalMachine, environment, "ComSpec", RegValue::String("C:\\COMMAND.COM")),
                kErrorSuccess);
      // The real interpreter and OTHER.COM differ only in size (5000 against 4000 bytes), which
      // lets a test transfer the wrong one and expect the not-bootable warning.
      WriteDos("C:\\COMMAND.COM", std::string(5000, 'c'));
      WriteDos("C:\\OTHER.COM", std::string(4000, 'o'));
      // By default the transfer places the real interpreter on A:, so a plain press succeeds.
      Transfer("C:\\COMMAND.COM");
    }
  }

  // SYSCA.PIF copies this file to A:\COMMAND.COM ("" copies nothing).
  void Transfer(const std::string& source) {
    std::string script = std::string(kRecorderProgram);
    // An empty source leaves only the recorder, so SYSCA.PIF still runs and is recorded, but
    // A:\COMMAND.COM never appears.
    if (!source.empty()) {
      script += "cp '" + files().HostPath(source).value.string() + "' '" +
                files().HostPath("A:\\COMMAND.COM").value.string() + "'\n";
    }
    WriteDos("C:\\NOXWL\\SYSCA.PIF", script);
  }

  void FreshDiskette(const std::string& name) { InsertMedium(built.machine.Dir(), 'A', Diskette(name)); }

  // Presses the button; false when the program ended.
  bool Press() {
    // The click handler ends the program by throwing ProgramEnded; catching it turns that into
    // false.
    try {
      win.Rescue_ReadyClick();
    } catch (const ProgramEnded&) {
      return false;
    }
    return true;
  }

  // The names in the root of A:, all attributes, sorted.
  Lines RootOfA() {
    Lines names;
    // Every attribute except the volume label is searched, so hidden, system and read-only files
    // and directories are all listed; a failed search gives an empty list.
    auto search = files().FindFirst("A:\\*.*", kAttrAnyFile & ~kAttrVolumeLabel);
    if (!search.ok()) return names;
    // A do-while is used because FindFirst already holds the first match before Next is called.
    do names.push_back(search.value.Current().name);
    while (search.value.Next() == kErrorSuccess);
    std::sort(names.begin(), names.end());
    return names;
  }
  Lines Ran() { return RanPrograms(built.machine.Dir()); }
  std::uint32_t Attributes(const std::string& path) {
    auto got = files().GetAttributes(path);
    // 0xFFFF marks a path whose attributes could not be read.
    return got.ok() ? got.value : 0xFFFF;
  }
  bool ButtonUsable() { return win.Rescue_Ready.visible && win.Rescue_Ready.enabled; }
  // Done needs both hidden and disabled; a button in only one of these states counts as neither
  // usable nor done.
  bool ButtonDone() { return !win.Rescue_Ready.visible && !win.Rescue_Ready.enabled; }
};

TEST_F(RescueDiskette, BlankDisketteBecomesABootableRescueDiskette) {
  ASSERT_TRUE(Press());
  EXPECT_TRUE(ui.shown.empty()) << ui.Texts()[0];
  EXPECT_TRUE(ButtonDone());
  // SYSCA.PIF transfers the system from C: to A: before ZAZUZUDW.EXE runs its install step on A:.
  EXPECT_EQ(Ran(), (Lines{"C:\\NOXWL\\SYSCA.PIF C: A:", "C:\\NOXWL\\ZAZUZUDW.EXE /sC /tA /INSTALL"}));
  Lines expected = kRescueFiles;
  for (const char* name : {"AUTOEXEC.BAT", "COMMAND.COM", "CONFIG.SYS", "RESCUE.ID"}) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(RootOfA(), expected);
  EXPECT_EQ(ReadDos("A:\\TUVARDOS.EXE"), "package TUVARDOS.EXE");
  EXPECT_EQ(ReadDos("A:\\CONFIG.SYS"), "FILES=40\r\nBUFFERS=40\r\n");
  EXPECT_EQ(ReadDos("A:\\AUTOEXEC.BAT"),
            "@Echo Off\r\nPATH=A:\\\r\nZAZUZUD /sC /tA /~\r\nTUVARDOS /~\r\nVADAZED.COM\r\n");
  EXPECT_EQ(ReadDos("A:\\RESCUE.ID"), kRescueId);
  EXPECT_EQ(Attributes("A:\\RESCUE.ID"), kAttrHidden);
  // The build must leave no TMP.SEC behind on A:.
  EXPECT_FALSE(files().FileExists("A:\\TMP.SEC"));
}

TEST_F(RescueDiskette, DisketteThatIsNotAcceptedIsLeftAlone) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* message;
  };
  const std::string other(157664, 'x');  // leaves 300,000 bytes free
  const Case cases[] = {
      {"no medium", [&] { EjectMedium(built.machine.Dir(), 'A'); }, kNoDiskette},
      {"other files, 300,000 bytes free",
       [&] {
         WriteDos("A:\\LETTER.DOC", other);
         WriteDos("A:\\BIG.DAT", std::string(1000000, 'b'));
       },
       kNotRescue},
      {"RESCUE.ID that is not hidden",
       [&] {
         WriteDos("A:\\RESCUE.ID", kRescueId);
         WriteDos("A:\\BIG.DAT", std::string(1000000, 'b'));
       },
       kNotRescue},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The first case ejects the medium and each later one writes to A:, so every case after the
    // first starts on a new diskette of its own.
    if (i > 0) FreshDiskette("case" + std::to_string(i));
    ui.shown.clear();
    cases[i].prepare();
    const Lines before = RootOfA();
    ui.Answer({Button::Ok});
    ASSERT_TRUE(Press());
    EXPECT_EQ(ui.Texts(), Lines{cases[i].message});
    EXPECT_TRUE(ButtonUsable());
    // A refused diskette keeps exactly the files it had, and no program is started.
    EXPECT_EQ(RootOfA(), before);
    EXPECT_TRUE(Ran().empty());
  }
}

TEST_F(RescueDiskette, EarlierRescueDisketteIsEmptiedAndRebuilt) {
  WriteDos("A:\\RESCUE.ID", kRescueId, kAttrHidden);
  WriteDos("A:\\OLD.BIN", std::string(1300000, 'o'), kAttrReadOnly);
  WriteDos("A:\\IO.SYS", "io", kAttrHidden | kAttrSystem | kAttrReadOnly);
  WriteDos("A:\\COMMAND.COM", "old interpreter", kAttrReadOnly);
  MakeDirs("A:\\KEEP");
  // The old files leave under 1,000,000 bytes free, so the rebuild works on a nearly full earlier
  // diskette whose files are read-only, hidden or system.
  ASSERT_LT(files().FreeSpace('A').value, 1000000u);
  ASSERT_TRUE(Press());
  EXPECT_TRUE(ui.shown.empty()) << ui.Texts()[0];
  const Lines root = RootOfA();
  EXPECT_EQ(std::count(root.begin(), root.end(), "OLD.BIN"), 0);
  EXPECT_EQ(std::count(root.begin(), root.end(), "IO.SYS"), 0);
  EXPECT_EQ(std::count(root.begin(), root.end(), "KEEP"), 1);  // a directory stays
  // The read-only old COMMAND.COM is replaced with the 5000-byte copy.
  EXPECT_EQ(ReadDos("A:\\COMMAND.COM"), std::string(5000, 'c'));
  EXPECT_EQ(ReadDos("A:\\RESCUE.ID"), kRescueId);
  EXPECT_TRUE(ButtonDone());
}

TEST_F(RescueDiskette, WriteProtectedDisketteGivenUp) {
  WriteDos("A:\\KEEP.TXT", "mine");
  SetIni("Drive A:", "WriteProtected", "1");
  // Abort then No goes back to the write-protected box, Abort then Yes gives up, and the final OK
  // closes the not-created warning.
  ui.Answer({Button::Abort, Button::No, Button::Abort, Button::Yes, Button::Ok});
  ASSERT_TRUE(Press());
  EXPECT_EQ(ui.Texts(), (Lines{kWriteProtected, kAbortQuestion, kWriteProtected, kAbortQuestion, kNotCreated}));
  EXPECT_EQ(ui.shown[0].kind, MessageKind::Error);
  EXPECT_EQ(ui.shown[0].buttons, (std::vector<Button>{Button::Abort, Button::Retry}));
  EXPECT_TRUE(ButtonDone());
  EXPECT_EQ(RootOfA(), Lines{"KEEP.TXT"});
  EXPECT_TRUE(Ran().empty());
}

TEST_F(RescueDiskette, WriteProtectionLiftedThenRetried) {
  SetIni("Drive A:", "WriteProtected", "1");
  ui.onMessage = [&](const std::string& text) {
    // The hook runs with the current box already counted in shown, so protection is lifted during
    // the second box and the second Retry succeeds.
    if (text == kWriteProtected && ui.shown.size() == 2) SetIni("Drive A:", "WriteProtected", "0");
  };
  ui.Answer({Button::Retry, Button::Retry});
  ASSERT_TRUE(Press());
  EXPECT_EQ(ui.Texts(), (Lines{kWriteProtected, kWriteProtected}));
  EXPECT_EQ(ReadDos("A:\\RESCUE.ID"), kRescueId);
  EXPECT_TRUE(ButtonDone());
}

TEST_F(RescueDiskette, InterpreterNotPlacedOrOfAnotherSize) {
  struct Case {
    const char* name;
    const char* transferred;
    std::vector<Button> answers;
    Lines texts;
  };
  // Ignore and Close on the not-transferred warning both let the build go on and end with the
  // not-bootable warning. A 4000-byte interpreter gets past the transfer but differs from the
  // 5000-byte ComSpec file, so only the not-bootable warning appears.
  const Case cases[] = {
      {"not placed, ignored", "", {Button::Ignore, Button::Ok}, {kNotTransferred, kNotBootable}},
      {"not placed, box closed", "", {Button::Close, Button::Ok}, {kNotTransferred, kNotBootable}},
      {"another size", "C:\\OTHER.COM", {Button::Ok}, {kNotBootable}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDiskette(c.name);
    ui.shown.clear();
    // Each earlier case leaves the button done, so it is made usable again before the press.
    win.Rescue_Ready.visible = win.Rescue_Ready.enabled = true;
    Transfer(c.transferred);
    ui.Answer(c.answers);
    ASSERT_TRUE(Press());
    EXPECT_EQ(ui.Texts(), c.texts);
    if (c.texts.size() == 2) {
      EXPECT_EQ(ui.shown[0].kind, MessageKind::Warning);
      EXPECT_EQ(ui.shown[0].buttons, kAbortRetryIgnore);
    }
    EXPECT_EQ(ReadDos("A:\\RESCUE.ID"), kRescueId);  // the building went on
    EXPECT_TRUE(ButtonDone());
  }
}

TEST_F(RescueDiskette, TransferRetriedUntilTheInterpreterArrives) {
  Transfer("");
  ui.onMessage = [&](const std::string& text) {
    // While the warning is open, SYSCA.PIF is rewritten to copy the real interpreter, so Retry
    // runs it a second time and the copy arrives.
    if (text == kNotTransferred) Transfer("C:\\COMMAND.COM");
  };
  ui.Answer({Button::Retry});
  ASSERT_TRUE(Press());
  EXPECT_EQ(ui.Texts(), Lines{kNotTransferred});
  EXPECT_EQ(ReadDos("A:\\COMMAND.COM"), std::string(5000, 'c'));
  const Lines ran = Ran();
  EXPECT_EQ(std::count(ran.begin(), ran.end(), "C:\\NOXWL\\SYSCA.PIF C: A:"), 2);
}

class RescueDisketteOnNt : public RescueDiskette {
 protected:
  // The nt40 machine and the NT OS kind make the constructor skip ComSpec, the interpreter files
  // and SYSCA.PIF.
  RescueDisketteOnNt() : RescueDiskette(NtOptions(), kOsWindowsNt) {}
  static MachineOptions NtOptions() {
    MachineOptions options;
    options.os = "nt40";
    return options;
  }
};

TEST_F(RescueDisketteOnNt, NoSystemTransferAndTheNtCheckerRuns) {
  // SYSCA.PIF is written as a bare recorder only so that any run of it would show in Ran; it must
  // not appear there.
  WriteDos("C:\\NOXWL\\SYSCA.PIF", kRecorderProgram);
  ASSERT_TRUE(Press());
  EXPECT_TRUE(ui.shown.empty()) << ui.Texts()[0];
  EXPECT_EQ(Ran(), Lines{"C:\\NOXWL\\NTCHECK.EXE A:\\ /QUIET"});
  Lines expected = kRescueFiles;
  // No COMMAND.COM is expected on A: on NT.
  for (const char* name : {"AUTOEXEC.BAT", "CONFIG.SYS", "RESCUE.ID"}) expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(RootOfA(), expected);
  EXPECT_TRUE(ButtonDone());
}

}  // namespace
}  // namespace nox::test
