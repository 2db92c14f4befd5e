/*
 * Tests ParseScript, which turns a script's text into ScriptCommand values or returns a
 * ScriptSyntaxError naming the line. Parse wraps it so that a syntax error becomes a test failure
 * showing the line and message, plus an empty result.
 */
#include "app/script.h"

#include <gtest/gtest.h>

namespace nox {
namespace {

using Verb = ScriptCommand::Verb;
using namespace std::string_view_literals;

std::vector<ScriptCommand> Parse(std::string_view text) {
  auto parsed = ParseScript(text);
  if (auto* error = std::get_if<ScriptSyntaxError>(&parsed)) {
    ADD_FAILURE() << "line " << error->line << ": " << error->message;
    return {};
  }
  return std::get<std::vector<ScriptCommand>>(parsed);
}

TEST(Script, ParsesEveryCommandWithItsLineNumber) {
  auto commands = Parse(
      "# a Typical run\r\n"
      "\n"
      "click AgreeBut\r\n"
      "  answer yes   # case does not matter\n"
      "set DirName C:\\Program Files\\NOX WALL\n"
      "set SecondSecureName \"  A#B.ATV \"\n"
      "set DirName\n"
      "check CreateRescue\n"
      "uncheck InstallTSR\n"
      "select InstallType 1\n"
      "close TMainWin\n"
      "insert a: /tmp/my floppy\n"
      "eject A");
  ASSERT_EQ(commands.size(), 11u);
  EXPECT_EQ(commands[0].verb, Verb::Click);
  EXPECT_EQ(commands[0].target, "AgreeBut");
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].verb, Verb::Answer);
  // Button names match in any case, the trailing comment is dropped, and source keeps the trimmed
  // command text.
  EXPECT_EQ(commands[1].answer, Button::Yes);
  EXPECT_EQ(commands[1].source, "answer yes");
  // Unquoted text keeps its inner spaces; quotes keep leading and trailing spaces and a # that
  // would otherwise start a comment.
  EXPECT_EQ(commands[2].text, "C:\\Program Files\\NOX WALL");
  EXPECT_EQ(commands[3].text, "  A#B.ATV ");
  EXPECT_EQ(commands[4].text, "");
  EXPECT_EQ(commands[5].verb, Verb::Check);
  EXPECT_EQ(commands[6].verb, Verb::Uncheck);
  EXPECT_EQ(commands[7].index, 1);
  EXPECT_EQ(commands[8].target, "TMainWin");
  // "a:" is read as drive 'A', and the rest of the line, spaces included, is read as the
  // directory.
  EXPECT_EQ(commands[9].drive, 'A');
  EXPECT_EQ(commands[9].text, "/tmp/my floppy");
  EXPECT_TRUE(commands[9].IsMediaCommand());
  EXPECT_EQ(commands[10].verb, Verb::Eject);
  EXPECT_EQ(commands[10].line, 13);
}

TEST(Script, AnswersNameEveryButton) {
  const std::pair<const char*, Button> table[] = {
      {"OK", Button::Ok},         {"Cancel", Button::Cancel}, {"Abort", Button::Abort},
      {"Retry", Button::Retry},   {"Ignore", Button::Ignore}, {"Yes", Button::Yes},
      {"No", Button::No},         {"Close", Button::Close},
  };
  for (const auto& [name, button] : table) {
    auto commands = Parse(std::string("answer ") + name);
    ASSERT_EQ(commands.size(), 1u) << name;
    EXPECT_EQ(commands[0].answer, button);
    // ButtonName gives back the same spelling, so every name round-trips.
    EXPECT_STREQ(ButtonName(button), name);
  }
}

TEST(Script, RejectsMalformedLinesNamingTheLine) {
  // An index too large to hold is rejected just like a negative or malformed one.
  const char* bad[] = {
      "jump Forward_But",          // unknown command
      "answer Maybe",              // unknown button
      "answer",                    //
      "click",                     // no control
      "click Forward_But now",     // trailing word
      "click Dir-Name",            // not a control name
      "select InstallType",        // no index
      "select InstallType -1",     //
      "select InstallType 1x",     //
      "select InstallType 99999999999999999999",
      "close TInstallProgress",    // not a window that closes
      "insert A:",                 // no directory
      "insert AB /tmp",            // not a drive
      "eject 1",                   //
      "set DirName \"C:\\open",     // unclosed quote
  };
  for (const char* line : bad) {
    auto parsed = ParseScript(std::string("click AgreeBut\n") + line + "\n");
    auto* error = std::get_if<ScriptSyntaxError>(&parsed);
    ASSERT_NE(error, nullptr) << line;
    EXPECT_EQ(error->line, 2) << line;
    EXPECT_FALSE(error->message.empty());
  }
}

TEST(Script, ByteOrderMarkIsSkippedAndNulBytesAreNamed) {
  auto commands = Parse("\xEF\xBB\xBF" "click AgreeBut\nanswer OK\n");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].target, "AgreeBut");
  EXPECT_EQ(commands[0].line, 1);

  // Anywhere else the same bytes are no mark to skip.
  EXPECT_TRUE(std::holds_alternative<ScriptSyntaxError>(ParseScript("click AgreeBut\n\xEF\xBB\xBF" "answer OK\n")));

  // A comment is no exception: the NUL may be where a command was meant.
  for (std::string_view line : {"click AgreeBut\0\n"sv, "set DirName C:\\A\0B\n"sv, "# a comment \0\n"sv}) {
    auto parsed = ParseScript(std::string("answer OK\n") + std::string(line));
    auto* error = std::get_if<ScriptSyntaxError>(&parsed);
    ASSERT_NE(error, nullptr) << line;
    EXPECT_EQ(error->line, 2);
    EXPECT_EQ(error->message, "the line holds a NUL byte");
  }
}

}  // namespace
}  // namespace nox
