/*
 * Checks IniDocument against INI text: parsing must give back the input byte for byte, section and
 * key lookups ignore letter case, and Set changes only the line it touches. The expectations also
 * fix where new keys and sections are placed and which line ending they get: the file's own, or CR
 * LF when the file has no line break.
 */
#include "platform/emulated/files/ini_document.h"

#include <gtest/gtest.h>

namespace nox {
namespace {

// Sample with a comment line, CR LF endings, spaces around '=' and after the value, and a blank
// line between sections; lookups must return the value trimmed to "yes".
const char kIos[] =
    "; system settings\r\n"
    "[SafeList]\r\n"
    "SMARTDRV.EXE  =  yes \r\n"
    "\r\n"
    "[Other]\r\n"
    "Key=1\r\n";

TEST(IniDocument, TextComesBackByteForByte) {
  // Covers empty text, a lone line break, no final line break, an entry before any section, mixed
  // LF and CR LF, a whitespace-only line and a lone CR; each must survive Parse then Text
  // unchanged.
  for (const char* text : {kIos, "", "\n", "[A]\nk=v", "no section=1\n[A]\r\nmixed=1\n  \n", "x\r"}) {
    EXPECT_EQ(IniDocument::Parse(text).Text(), text);
  }
}

TEST(IniDocument, ReadsWithoutRegardToCase) {
  IniDocument doc = IniDocument::Parse(kIos);
  EXPECT_EQ(doc.Get("safelist", "smartdrv.exe"), "yes");
  EXPECT_EQ(doc.Get("Other", "Key"), "1");
  // A key that exists only in another section is not found, so lookups are per section.
  EXPECT_FALSE(doc.Get("Other", "SMARTDRV.EXE"));
  EXPECT_FALSE(doc.Get("Missing", "Key"));
  // Section names keep the file's spelling and order, not the spelling used in queries.
  EXPECT_EQ(doc.Sections(), (std::vector<std::string>{"SafeList", "Other"}));
  auto entries = doc.Entries("SAFELIST");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"SMARTDRV.EXE", "yes"}));
}

TEST(IniDocument, SetChangesOnlyItsOwnLine) {
  IniDocument doc = IniDocument::Parse(kIos);
  doc.Set("SAFELIST", "VADAZED.COM      ;", "NOXWALL");  // new key after the last entry
  doc.Set("other", "KEY", "2");                         // in place, keeping the file's spelling
  doc.Set("New", "A", "b");                             // new section at the end
  // The new key goes straight after the section's last entry, before the blank line; the changed
  // value keeps "Key" as the file spells it; the new section is preceded by a blank line and uses
  // CR LF like the rest of the file.
  EXPECT_EQ(doc.Text(),
            "; system settings\r\n"
            "[SafeList]\r\n"
            "SMARTDRV.EXE  =  yes \r\n"
            "VADAZED.COM      ;=NOXWALL\r\n"
            "\r\n"
            "[Other]\r\n"
            "Key=2\r\n"
            "\r\n"
            "[New]\r\n"
            "A=b\r\n");
  EXPECT_EQ(doc.Get("SafeList", "VADAZED.COM      ;"), "NOXWALL");
}

TEST(IniDocument, SetOnFilesWithoutFinalLineBreakOrCrLf) {
  IniDocument doc = IniDocument::Parse("[A]\nk=v");
  doc.Set("A", "n", "1");
  // The missing final line break is added before the new entry, and LF is used because the file
  // uses LF.
  EXPECT_EQ(doc.Text(), "[A]\nk=v\nn=1\n");
  IniDocument empty = IniDocument::Parse("");
  empty.Set("S", "k", "line\r\nbreak");
  // An empty text falls back to CR LF, and each character of a line break inside a value becomes a
  // space, so "line\r\nbreak" is written as "line  break" on one line.
  EXPECT_EQ(empty.Text(), "[S]\r\nk=line  break\r\n");
}

}  // namespace
}  // namespace nox
