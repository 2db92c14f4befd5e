/*
 * Tests the text form of a registry file: parsing a sample hive, reading every value type, and
 * writing values in the hive writer's notation. It also checks that torn or malformed text is
 * refused with a file and line, and that key and value names compare without regard to case.
 * Sample parses a fresh copy on each call, so edits in one test never reach another. Round trips
 * through Text and Parse check that what is written reads back the same.
 */
#include "platform/emulated/registry/registry_hive.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/sample_hive.h"

namespace nox {
namespace {

using test::kSampleHive;

Hive Sample() { return Hive::Parse(std::string(kSampleHive), "system.reg"); }

// Each int becomes one char, so zero bytes and bytes above 127 can be spelled out. Bytes({42, 0,
// 0, 0}) is the data of the dword 42, lowest byte first.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out += static_cast<char>(b);
  return out;
}

TEST(HiveText, UnchangedHiveIsWrittenBackByteForByte) {
  EXPECT_EQ(Sample().Text(), kSampleHive);
  std::string crlf = R"(WINE REGISTRY Version 2
;; comment

[A] 1
#time=1
"x"="y"   
)";
  // Every newline becomes CRLF. Text must keep those line endings along with the comment, the
  // #time line and the trailing spaces after the value.
  crlf = std::regex_replace(crlf, std::regex("\n"), "\r\n");
  EXPECT_EQ(Hive::Parse(crlf, "f").Text(), crlf);
}

TEST(HiveText, ReadsEveryValueForm) {
  struct Case {
    const char* name;
    std::uint32_t type;
    std::string data;
  };
  // A REG_SZ keeps its terminating NUL in its data, so the empty string is one zero byte, while
  // Unterminated holds just "ab". Multi ends in two NULs. Big shows that an unnamed type number is
  // kept as it is.
  const Case cases[] = {
      {"Binary", kRegBinary, Bytes({1, 2, 3})},
      {"Big", 0xffff0007, Bytes({3, 0, 0, 0})},
      {"Dword", kRegDword, Bytes({42, 0, 0, 0})},
      {"Empty", kRegSz, std::string(1, '\0')},
      {"Escapes", kRegSz,
       std::string("tab\there \"q\" back\\slash\nline\x80 caf\xe9 na\xefve raw:\xe9") + '\0'},
      {"Expand", kRegExpandSz, std::string("%SystemRoot%\\system32") + '\0'},
      {"Multi", kRegMultiSz, std::string("one\0two\0\0", 9)},
      {"MultiHex", kRegMultiSz, std::string("a\0\0", 3)},
      {"Nothing", kRegNone, ""},
      {"Unterminated", kRegSz, "ab"},
  };
  Hive hive = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<RegValue> value = hive.GetValue("Software\\Test", c.name);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(value->data, c.data);
  }
  // An empty name reads the key's default value.
  EXPECT_EQ(hive.GetValue("Software\\Classes\\.txt", "")->Text(), "txtfile");
  EXPECT_EQ(hive.GetValue("Software\\Classes\\Wow6432Node\\AppId", "SymbolicLinkValue")->data.size(), 34u);
}

TEST(HiveText, WritesValuesAsTheHiveWriterDoes) {
  RegValue unterminated{kRegSz, "ab"};
  RegValue expand{kRegExpandSz, std::string("%windir%\\x") + '\0'};
  RegValue multi{kRegMultiSz, std::string("a\0b\0\0", 5)};
  RegValue binary{kRegBinary, std::string(30, '\x11')};
  RegValue odd{0x20, "\xff"};
  struct Case {
    const char* name;
    RegValue value;
    std::string line;
  };
  // In Accents, \xe9 becomes \x00e9 and \x80 becomes \x20ac. \x01 is written \001 before the digit
  // 7 but \1 at the end. A REG_SZ without its NUL is kept as hex(1) with two bytes per character,
  // and the str(n) forms drop the final NUL. In FilterData the prefix is 17 characters, so 20
  // bytes of "11," reach column 77; the line breaks there and 10 bytes go on the continuation
  // line.
  const Case cases[] = {
      {"Path", RegValue::String("C:\\X \"q\""), R"("Path"="C:\\X \"q\"")"},
      {"", RegValue::String("default"), R"(@="default")"},
      {"Count", RegValue::Dword(0x2a), R"("Count"=dword:0000002a)"},
      {"Accents", RegValue::String("\xe9" "a\x80 \x01" "7\x01"), R"("Accents"="\x00e9a\x20ac \0017\1")"},
      {"Controls", RegValue::String("\t\r\n\a\x1b"), R"("Controls"="\t\r\n\a\e")"},
      {"Unterminated", unterminated, R"("Unterminated"=hex(1):61,00,62,00)"},
      {"Expand", expand, R"("Expand"=str(2):"%windir%\\x")"},
      {"Multi", multi, R"("Multi"=str(7):"a\0b\0")"},
      {"Odd", odd, R"("Odd"=hex(20):ff)"},
      // Wrapped after the comma that passes column 76, continued indented.
      {"FilterData", binary,
       "\"FilterData\"=hex:11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,\\\n"
       "  11,11,11,11,11,11,11,11,11,11"},
  };
  Hive hive = Sample();
  hive.CreateKey("Software\\Fresh");
  for (const Case& c : cases) ASSERT_TRUE(hive.SetValue("Software\\Fresh", c.name, c.value));
  std::string text = hive.Text();
  // Reparsing the written text must give back the same type and data for every value.
  Hive again = Hive::Parse(text, "system.reg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Newlines on both sides make this match a whole line rather than part of a longer one.
    EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
    std::optional<RegValue> read = again.GetValue("Software\\Fresh", c.name);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, c.value.type);
    EXPECT_EQ(read->data, c.value.data);
  }
}

TEST(HiveText, RefusesTornOrMalformedText) {
  // Keeps the sample up to the marker plus extra characters, which imitates a file cut off
  // mid-write.
  auto cutAt = [](std::string_view marker, std::size_t extra) {
    return std::string(kSampleHive.substr(0, kSampleHive.find(marker) + extra));
  };
  struct Case {
    std::string text;
    int line;
    const char* what;
  };
  const Case cases[] = {
      {cutAt("\"Content Type\"", 20), 9, "cut short"},
      {cutAt("[Software\\\\Test]", 8), 17, "cut short"},
      {cutAt("  00,5c,00,4d", 0), 14, "past the end"},
      {cutAt("\"Dword\"", 14), 22, "cut short"},
      {"", 1, "not a registry file"},
      {"REGEDIT4\n", 1, "not a registry file"},
      {"WINE REGISTRY Version 2\n\"a\"=\"b\"\n", 2, "before the first key"},
      {"WINE REGISTRY Version 2\n[A\n", 2, "not closed"},
      {"WINE REGISTRY Version 2\n[A] 1 x\n", 2, "after the key name"},
      {"WINE REGISTRY Version 2\n[A]\n\"a\"=\"b\n", 3, "not closed"},
      {"WINE REGISTRY Version 2\n[A]\n\"a\"=dword:123456789\n", 3, "dword"},
      {"WINE REGISTRY Version 2\n[A]\n\"a\"=hex:01,zz\n", 3, "not a hex byte"},
      {"WINE REGISTRY Version 2\n[A]\n\"a\"=hex:01,\\\n  02 x\n", 4, "not a hex byte"},
      {"WINE REGISTRY Version 2\n[A]\n\"a\"=oct:1\n", 3, "unrecognised value data"},
      {"WINE REGISTRY Version 2\n[A]\n\"a\" \"b\"\n", 3, "'='"},
      {"WINE REGISTRY Version 2\n[A]\nstray\n", 3, "unrecognised line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Hive::Parse(c.text, "/m/system.reg");
      ADD_FAILURE() << "accepted";
    } catch (const HiveError& e) {
      std::string message = e.what();
      // The message must begin with the path given to Parse and the line number, followed by the
      // reason.
      EXPECT_EQ(message.rfind("/m/system.reg: line " + std::to_string(c.line) + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.what), std::string::npos) << message;
    }
  }
}

TEST(HiveKeys, NamesCompareWithoutRegardToCase) {
  Hive hive = Sample();
  EXPECT_TRUE(hive.HasKey("SOFTWARE\\test\\SUB"));  // exists only through its subkey
  // An empty path names the root key. A prefix of a key name matches no key.
  EXPECT_TRUE(hive.HasKey(""));
  EXPECT_FALSE(hive.HasKey("Software\\Tes"));
  EXPECT_EQ(hive.GetValue("software\\TEST", "dWoRd")->data, Bytes({42, 0, 0, 0}));

  // The existing value is found case-insensitively and keeps its own spelling. The count stays at
  // the ten values of the Test key, because no new name is added.
  ASSERT_TRUE(hive.SetValue("SOFTWARE\\TEST", "DWORD", RegValue::Dword(7)));
  EXPECT_NE(hive.Text().find("\n\"Dword\"=dword:00000007\n"), std::string::npos);  // its spelling stays
  EXPECT_EQ(hive.ValueNames("software\\test").size(), 10u);

  // Case folding also covers code page 1252 letters: \xe9 matches \xc9.
  hive.CreateKey("Software\\Caf\xe9");
  EXPECT_TRUE(hive.HasKey("SOFTWARE\\CAF\xc9"));
  // A name outside code page 1252 reads as '?' but is not the key "?".
  EXPECT_EQ(hive.SubKeys("Software\\Test"), (std::vector<std::string>{"?", "Sub"}));
  EXPECT_FALSE(hive.HasKey("Software\\Test\\?"));
}

TEST(HiveKeys, NewKeysAndValuesTakeTheirPlaceInNameOrder) {
  Hive hive = Sample();
  hive.CreateKey("Software\\Classes\\.zip\\OpenWith");
  hive.CreateKey("Software\\Aardvark");
  ASSERT_TRUE(hive.SetValue("Software\\Test", "Cat", RegValue::String("meow")));
  std::string text = hive.Text();
  std::vector<std::string> keys;
  // Collects each key header, from "[" to its "]", in the order Text writes them.
  for (std::size_t at = text.find("\n["); at != std::string::npos; at = text.find("\n[", at + 1)) {
    keys.push_back(text.substr(at + 1, text.find(']', at) - at));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "[Software\\\\Aardvark]", "[Software\\\\Classes\\\\.txt]",
                      "[Software\\\\Classes\\\\.zip\\\\OpenWith]",
                      "[Software\\\\Classes\\\\Wow6432Node\\\\AppId]", "[Software\\\\Test]",
                      "[Software\\\\Test\\\\Sub\\\\Deep]", "[Software\\\\Test\\\\\\xd83c\\xdf0e]"}));
  // A new key is written after a blank line, with a number after its name and a #time line, and
  // comes before the next key.
  EXPECT_TRUE(std::regex_search(text, std::regex("\n\n\\[Software\\\\\\\\Aardvark\\] [0-9]+\n#time=[0-9a-f]+\n\n\\[")));
  // Cat lands between Big and Dword, in name order.
  EXPECT_NE(text.find("\"Big\"=hex(ffff0007):03,00,00,00\n\"Cat\"=\"meow\"\n\"Dword\""), std::string::npos);

  // The first value of a key goes after its #-lines.
  ASSERT_TRUE(hive.SetValue("Software\\Aardvark", "", RegValue::String("x")));
  EXPECT_TRUE(std::regex_search(hive.Text(), std::regex("\\[Software\\\\\\\\Aardvark\\] [0-9]+\n#time=[0-9a-f]+\n@=\"x\"\n")));
}

TEST(HiveKeys, DeleteKeyTakesItsSubkeysAndKeepsItsParent) {
  Hive hive = Sample();
  ASSERT_TRUE(hive.DeleteKey("software\\test\\sub"));
  EXPECT_FALSE(hive.HasKey("Software\\Test\\Sub\\Deep"));
  EXPECT_FALSE(hive.HasKey("Software\\Test\\Sub"));
  // Deleting a key that is already gone fails, and so does deleting the root.
  EXPECT_FALSE(hive.DeleteKey("Software\\Test\\Sub"));
  EXPECT_FALSE(hive.DeleteKey(""));

  // Classes\Wow6432Node was only implied by its one subkey: it stays a key.
  ASSERT_TRUE(hive.DeleteKey("Software\\Classes\\Wow6432Node\\AppId"));
  Hive reread = Hive::Parse(hive.Text(), "system.reg");
  EXPECT_TRUE(reread.HasKey("Software\\Classes\\Wow6432Node"));
  EXPECT_FALSE(reread.HasKey("Software\\Classes\\Wow6432Node\\AppId"));
  // Deleting Sub left only the "?" subkey under Test, and Test's own values are untouched.
  EXPECT_EQ(reread.SubKeys("Software\\Test"), std::vector<std::string>{"?"});
  EXPECT_EQ(reread.GetValue("Software\\Test", "Dword")->data, Bytes({42, 0, 0, 0}));
}

// A value given twice, and a key header repeated in another case, parse into one key. The later
// value wins, the second header's values join the first key, and the first spelling "A" is kept.
TEST(HiveKeys, DuplicateEntriesMeanTheirLastOne) {
  Hive hive = Hive::Parse(R"(WINE REGISTRY Version 2

[A] 1
"v"="first"
"v"="second"

[B] 1

[a] 2
"w"=dword:00000001
)",
                          "f");
  EXPECT_EQ(hive.GetValue("A", "V")->Text(), "second");
  EXPECT_EQ(hive.GetValue("A", "w")->data, Bytes({1, 0, 0, 0}));
  EXPECT_EQ(hive.ValueNames("A"), (std::vector<std::string>{"v", "w"}));
  // One delete removes the name entirely, so a second delete finds nothing.
  ASSERT_TRUE(hive.DeleteValue("A", "v"));
  EXPECT_FALSE(hive.GetValue("A", "v"));
  EXPECT_FALSE(hive.DeleteValue("A", "v"));
  EXPECT_EQ(hive.SubKeys(""), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
}  // namespace nox
