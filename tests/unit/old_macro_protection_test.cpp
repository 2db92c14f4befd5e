/*
 * Tests RemoveOldMacroProtection on a machine where the demo word processor opens .DOT documents
 * and is kRecorderProgram. When marker files exist, the order must be a message box, then the word
 * processor opening MACREMOV.DOT, then deletion of the markers; with no markers nothing is shown
 * or run. WatchingUi records at each box whether any program had run yet.
 */
#include "integration/old_macro_protection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "demo/demo_distribution.h"
#include "demo/suite_standins.h"
#include "support/program_session.h"
#include "support/recorder.h"

namespace nox::test {
namespace {

// Notes, at each box, whether some program had already run.
class WatchingUi : public ScriptedUi {
 public:
  Button ShowMessage(MessageKind kind, const std::string& caption, const std::string& text,
                     const std::vector<Button>& buttons) override {
    // The recorder writes ran.log, so its presence shows whether a program started before this
    // box.
    ranBeforeBox.push_back(std::filesystem::exists(machineDir / "ran.log"));
    return ScriptedUi::ShowMessage(kind, caption, text, buttons);
  }
  std::filesystem::path machineDir;
  std::vector<bool> ranBeforeBox;
};

// A machine whose .DOT documents open in the demo word processor, here one
// that records how it was started.
class OldMacroProtection : public ::testing::Test {
 protected:
  OldMacroProtection() {
    session.ApplicationTitle = "NOXWALL Setup";
    ui.machineDir = built.machine.Dir();
    AddDemoWordProcessor(built.machine);
    // The word processor's program is the recorder, so its command line is logged.
    Write(kWordProcessorFile, kRecorderProgram);
  }
  void Write(const std::string& path, const std::string& bytes) {
    auto file = built.machine.Files().Create(path);
    ASSERT_TRUE(file.ok()) << path;
    ASSERT_EQ(file.value.Write(bytes.data(), bytes.size()), kErrorSuccess);
    ASSERT_EQ(file.value.Close(), kErrorSuccess);
  }
  bool Exists(const char* path) { return built.machine.Files().FileExists(path); }

  BuiltMachine built;
  WatchingUi ui;
  Journal journal;
  // Declared last so that built, ui and journal exist when it is constructed.
  Session session{built.machine, ui, journal};
};

TEST_F(OldMacroProtection, MessageThenTemplateThenMarkersGo) {
  Write(kSafewordIni, "[SafeWord]\r\n");
  Write(kDavevarRef, "ref");
  ASSERT_EQ(built.machine.Files().MakeDir("C:\\NOXWL"), kErrorSuccess);
  // MACREMOV.DOT is placed in the session's current directory.
  ASSERT_EQ(built.machine.Files().ChangeDir("C:\\NOXWL"), kErrorSuccess);
  Write("C:\\NOXWL\\MACREMOV.DOT", "template");
  ui.Answer({Button::Ok});
  EXPECT_TRUE(RemoveOldMacroProtection(session));

  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "Please indicate the path to treat:");
  EXPECT_EQ(ui.shown[0].buttons, std::vector<Button>{Button::Ok});
  // The box came before any program ran.
  EXPECT_EQ(ui.ranBeforeBox, std::vector<bool>{false});
  const auto ran = RanPrograms(built.machine.Dir());
  ASSERT_EQ(ran.size(), 1u);  // waited for
  // The command line starts with the word processor's path and names the template.
  EXPECT_EQ(ran[0].rfind(kWordProcessorFile, 0), 0u) << ran[0];
  EXPECT_NE(ran[0].find("MACREMOV.DOT"), std::string::npos) << ran[0];
  EXPECT_FALSE(Exists(kSafewordIni));
  EXPECT_FALSE(Exists(kDavevarRef));
}

TEST_F(OldMacroProtection, MarkersGoEvenWhenTheTemplateCannotBeOpened) {
  Write(kSafewordIni, "");
  // Two Ok answers: one for the path prompt, one for the box saying the template could not be
  // opened.
  ui.Answer({Button::Ok, Button::Ok});
  EXPECT_TRUE(RemoveOldMacroProtection(session));
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_NE(ui.shown[1].text.find("(MACREMOV.DOT)"), std::string::npos) << ui.shown[1].text;
  EXPECT_FALSE(Exists(kSafewordIni));
}

TEST_F(OldMacroProtection, NothingWithoutMarkers) {
  EXPECT_TRUE(RemoveOldMacroProtection(session));
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_TRUE(RanPrograms(built.machine.Dir()).empty());
}

}  // namespace
}  // namespace nox::test
