/*
 * Exercises CopyOneFile on the emulated machine: a byte copy that keeps the source's time, accepts
 * a directory as destination and relative sources, and on failure puts an Abort/Retry/Ignore box
 * to the scripted UI. Faults come from the machine's settings (write protection, a read error
 * offset, a drive capacity). Each test's onMessage hook changes those settings while a box is up,
 * which is how a Retry is made to succeed. The Outcome table pairs the answers given with the
 * return value, whether ProgramEnded is thrown and what the destination holds afterwards.
 */
#include "engine/copy_one_file.h"

#include <gtest/gtest.h>

#include "support/copy_fixture.h"

namespace nox::test {
namespace {

// Here the box text starts with the destination path and " - " before this message.
constexpr const char* kCreateError =
    "Error creating this file!\r\nPlease make sure that this application is not being run and "
    "that the destination drive is not write-protected.";
constexpr const char* kReadError =
    "Error reading data!\r\nThe source diskette may be physically damaged.";
constexpr const char* kAbortOperation = "Do you really want to abort operation ?";
constexpr FileTime kOldTime = 957'600'000'000'000'000;  // May 2000

using CopyOneFileTest = CopyTest;

TEST_F(CopyOneFileTest, CopiesEveryByteAndKeepsTheDate) {
  // Sizes at and next to multiples of 4096, plus an empty and a one-byte file.
  for (std::size_t size : {0u, 1u, 4096u, 8192u, 8193u}) {
    SCOPED_TRACE(size);
    WriteDos("C:\\SRC\\TUVAR.EXE", Bytes(size));
    SetTime("C:\\SRC\\TUVAR.EXE", kOldTime);
    MakeDirs("C:\\DST");
    EXPECT_TRUE(CopyOneFile(session, "C:\\SRC\\TUVAR.EXE", "C:\\DST\\TUVAR.EXE"));
    EXPECT_EQ(ReadDos("C:\\DST\\TUVAR.EXE"), Bytes(size));
    EXPECT_EQ(TimeOf("C:\\DST\\TUVAR.EXE"), kOldTime);
  }
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(CopyOneFileTest, ExistingDirectoryReceivesTheFileUnderItsOwnName) {
  WriteDos("C:\\SRC\\TUVAR.EXE", "program");
  MakeDirs("C:\\NOXWL");
  // Relative sources below resolve against C:\SRC, the drive-relative C:TUVAR.EXE included.
  ASSERT_EQ(files().ChangeDir("C:\\SRC"), kErrorSuccess);
  struct Case {
    const char* source;
    const char* dest;
  };
  // A destination that is an existing directory, with or without a trailing backslash, receives
  // TUVAR.EXE under its own name.
  for (const Case& c : {Case{"C:\\SRC\\TUVAR.EXE", "C:\\NOXWL"}, Case{"TUVAR.EXE", "C:\\NOXWL\\"},
                        Case{"C:TUVAR.EXE", "C:\\NOXWL"}}) {
    SCOPED_TRACE(c.source);
    files().Delete("C:\\NOXWL\\TUVAR.EXE");
    EXPECT_TRUE(CopyOneFile(session, c.source, c.dest));
    EXPECT_EQ(ReadDos("C:\\NOXWL\\TUVAR.EXE"), "program");
  }
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(CopyOneFileTest, OverwritesAProtectedCopyAndMakesAnOrdinaryFile) {
  WriteDos("C:\\SRC\\TUVAR.EXE", "new", kAttrReadOnly | kAttrHidden | kAttrSystem);
  WriteDos("C:\\DST\\TUVAR.EXE", "old and longer", kAttrReadOnly | kAttrHidden);
  EXPECT_TRUE(CopyOneFile(session, "C:\\SRC\\TUVAR.EXE", "C:\\DST\\TUVAR.EXE"));
  // The older, longer destination is cut to the new length.
  EXPECT_EQ(ReadDos("C:\\DST\\TUVAR.EXE"), "new");
  const Result<std::uint32_t> attributes = files().GetAttributes("C:\\DST\\TUVAR.EXE");
  ASSERT_TRUE(attributes.ok());
  // The source's read-only, hidden and system bits are not carried over to the copy.
  EXPECT_EQ(attributes.value & (kAttrReadOnly | kAttrHidden | kAttrSystem), 0u);
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(CopyOneFileTest, FileCopiedOntoItselfIsLeftWhole) {
  WriteDos("C:\\SRC\\VACCINE.ATV", Bytes(5000));
  ASSERT_EQ(files().ChangeDir("C:\\SRC"), kErrorSuccess);
  // Both paths name the same file, so the copy must not empty the source before reading it; all
  // 5000 bytes survive.
  EXPECT_TRUE(CopyOneFile(session, "VACCINE.ATV", "c:\\src\\vaccine.atv"));
  EXPECT_EQ(ReadDos("C:\\SRC\\VACCINE.ATV"), Bytes(5000));
}

// The user's answers to the boxes of one failed copy, and what follows.
struct Outcome {
  std::vector<Button> answers;
  // What CopyOneFile returns when it does not throw ProgramEnded.
  bool result;
  bool endsProgram;
  std::string copy;  // what the destination holds afterwards
};

// A write-protected diskette refuses the new file; the user may remove the
// protection before pressing Retry.
TEST_F(CopyOneFileTest, CreateErrorIsPutToTheUser) {
  // Two 100-character directory names make the box text longer than 255 characters, so its cut to
  // 255 is checked.
  const std::string dir = "A:\\" + std::string(100, 'L') + "\\" + std::string(100, 'M');
  const std::string dest = dir + "\\TUVAR.EXE";
  const std::string text = (dest + " - " + kCreateError).substr(0, 255);
  WriteDos("C:\\SRC\\TUVAR.EXE", "program");
  MakeDirs(dir);
  // Any box lifts the write protection, so a Retry after it succeeds.
  ui.onMessage = [&](const std::string&) { SetIni("Drive A:", "WriteProtected", "0"); };
  // Only Ignore makes CopyOneFile return false. Abort declined and Close return true without a
  // copy, and Abort with Yes throws.
  for (const Outcome& o : {Outcome{{Button::Retry}, true, false, "program"},
                           Outcome{{Button::Ignore}, false, false, "<missing>"},
                           Outcome{{Button::Abort, Button::No}, true, false, "<missing>"},
                           Outcome{{Button::Abort, Button::Close}, true, false, "<missing>"},
                           Outcome{{Button::Close}, true, false, "<missing>"},
                           Outcome{{Button::Abort, Button::Yes}, true, true, "<missing>"}}) {
    SCOPED_TRACE(testing::PrintToString(o.answers));
    files().Delete(dest);
    // Protection is set again for each outcome, since the previous one lifted it.
    SetIni("Drive A:", "WriteProtected", "1");
    ui.shown.clear();
    ui.Answer(o.answers);
    if (o.endsProgram) {
      EXPECT_THROW(CopyOneFile(session, "C:\\SRC\\TUVAR.EXE", dest), ProgramEnded);
    } else {
      EXPECT_EQ(CopyOneFile(session, "C:\\SRC\\TUVAR.EXE", dest), o.result);
    }
    EXPECT_EQ(ReadDos(dest), o.copy);
    // One box per answer: the error box, then the abort question after Abort.
    ASSERT_EQ(ui.shown.size(), o.answers.size());
    EXPECT_EQ(ui.shown[0].text, text);
    EXPECT_EQ(ui.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.shown[0].buttons, kAbortRetryIgnore);
    if (o.answers[0] == Button::Abort) {
      EXPECT_EQ(ui.shown[1].text, kAbortOperation);
      EXPECT_EQ(ui.shown[1].kind, MessageKind::Confirmation);
      EXPECT_EQ(ui.shown[1].buttons, (std::vector<Button>{Button::Yes, Button::No}));
    }
  }
}

// A damaged source: the first 5000 bytes can be read, then the read fails.
TEST_F(CopyOneFileTest, ReadErrorIsPutToTheUser) {
  const std::string source = "C:\\SRC\\TUVAR.EXE";
  const std::string dest = "C:\\DST\\TUVAR.EXE";
  WriteDos(source, Bytes(8193));
  MakeDirs("C:\\DST");
  // The fault is cleared as soon as any box appears, so Retry reads all 8193 bytes.
  ui.onMessage = [&](const std::string&) { SetIni("Faults", source, ""); };
  const std::string partial = Bytes(8193).substr(0, 5000);
  // Ignore removes the partial copy. Declining Abort, closing the box or ending the program leaves
  // the first 5000 bytes in place.
  for (const Outcome& o : {Outcome{{Button::Retry}, true, false, Bytes(8193)},
                           Outcome{{Button::Ignore}, true, false, "<missing>"},
                           Outcome{{Button::Abort, Button::No}, true, false, partial},
                           Outcome{{Button::Close}, true, false, partial},
                           Outcome{{Button::Abort, Button::Yes}, true, true, partial}}) {
    SCOPED_TRACE(testing::PrintToString(o.answers));
    SetIni("Faults", source, "read-error-at 5000");
    ui.shown.clear();
    ui.Answer(o.answers);
    if (o.endsProgram) {
      EXPECT_THROW(CopyOneFile(session, source, dest), ProgramEnded);
    } else {
      EXPECT_EQ(CopyOneFile(session, source, dest), o.result);
    }
    EXPECT_EQ(ReadDos(dest), o.copy);
    ASSERT_EQ(ui.shown.size(), o.answers.size());
    EXPECT_EQ(ui.shown[0].text, kReadError);
    EXPECT_EQ(ui.shown[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.shown[0].buttons, kAbortRetryIgnore);
    if (o.answers[0] == Button::Abort) {
      EXPECT_EQ(ui.shown[1].text, kAbortOperation);
    }
  }
}

// Bytes that the destination refuses leave an incomplete copy, which is
// reported like a source that could not be read.
TEST_F(CopyOneFileTest, FullDisketteIsReportedLikeAReadError) {
  WriteDos("C:\\SRC\\TUVAR.EXE", Bytes(20000));
  SetIni("Drive A:", "Capacity", "10000");
  // 20000 bytes against a capacity of 10000: the Retry fails the same way, and Ignore removes the
  // incomplete copy.
  ui.Answer({Button::Retry, Button::Ignore});
  EXPECT_TRUE(CopyOneFile(session, "C:\\SRC\\TUVAR.EXE", "A:\\TUVAR.EXE"));
  EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kReadError, kReadError}));
  EXPECT_EQ(ReadDos("A:\\TUVAR.EXE"), "<missing>");

  // With room enough, Retry makes the whole copy.
  ui.shown.clear();
  ui.Answer({Button::Retry});
  // Raising the capacity while the box is up lets the Retry write all 20000 bytes.
  ui.onMessage = [&](const std::string&) { SetIni("Drive A:", "Capacity", "1457664"); };
  EXPECT_TRUE(CopyOneFile(session, "C:\\SRC\\TUVAR.EXE", "A:\\TUVAR.EXE"));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadError});
  EXPECT_EQ(ReadDos("A:\\TUVAR.EXE"), Bytes(20000));
}

// A source that cannot be opened is reported like one that cannot be
// read, and a copy already at the destination is not touched.
TEST_F(CopyOneFileTest, MissingSourceIsReportedAndLeavesTheDestination) {
  WriteDos("C:\\DST\\TUVAR.EXE", "installed before");
  ui.Answer({Button::Ignore});
  // The open fails before the destination is touched, so Ignore keeps what was installed before.
  EXPECT_TRUE(CopyOneFile(session, "A:\\TUVAR.EXE", "C:\\DST\\TUVAR.EXE"));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadError});
  EXPECT_EQ(ReadDos("C:\\DST\\TUVAR.EXE"), "installed before");

  ui.shown.clear();
  ui.Answer({Button::Retry});
  // The source appears on A: while the box is up, and Retry copies it over the old file.
  ui.onMessage = [&](const std::string&) { WriteDos("A:\\TUVAR.EXE", "from the diskette"); };
  EXPECT_TRUE(CopyOneFile(session, "A:\\TUVAR.EXE", "C:\\DST\\TUVAR.EXE"));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{kReadError});
  EXPECT_EQ(ReadDos("C:\\DST\\TUVAR.EXE"), "from the diskette");
}

// The box says only that the data could not be read; the journal says
// what went wrong.
TEST_F(CopyOneFileTest, JournalSaysWhyACopyIsIncomplete) {
  // Each ignored failure below adds one journal line with its cause.
  ASSERT_TRUE(journal.Open(built.machine.Dir() / "journal.jsonl"));
  WriteDos("C:\\SRC\\TUVAR.EXE", Bytes(8193));
  // The fault is keyed by the source path and is set before that file exists.
  SetIni("Faults", "C:\\SRC\\DAMAGED.EXE", "read-error-at 5000");
  WriteDos("C:\\SRC\\DAMAGED.EXE", Bytes(8193));
  // 6000 bytes of room on A: refuse part of the 8193-byte copy.
  SetIni("Drive A:", "Capacity", "6000");
  const struct {
    const char* source;
    const char* dest;
    const char* cause;
  } cases[] = {
      {"A:\\MISSING.EXE", "C:\\MISSING.EXE", "it cannot be opened (error 2)"},
      {"C:\\SRC\\DAMAGED.EXE", "C:\\DAMAGED.EXE", "reading stopped after 5000 of 8193 bytes"},
      {"C:\\SRC\\TUVAR.EXE", "A:\\TUVAR.EXE", "the destination refused the bytes (error 112)"},
  };
  std::string expected;
  for (const auto& c : cases) {
    ui.Answer({Button::Ignore});
    EXPECT_TRUE(CopyOneFile(session, c.source, c.dest));
    // The paths go through Journal::Quote; the causes are written as they stand.
    expected += std::string("{\"event\":\"copy\",\"source\":") + Journal::Quote(c.source) +
                ",\"dest\":" + Journal::Quote(c.dest) + ",\"cause\":\"" + c.cause + "\"}\n";
  }
  EXPECT_EQ(ui.Texts(), std::vector<std::string>(3, kReadError));
  std::ifstream in(built.machine.Dir() / "journal.jsonl");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
}

}  // namespace
}  // namespace nox::test
