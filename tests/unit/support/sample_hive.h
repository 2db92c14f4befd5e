#pragma once

#include <string_view>

namespace nox::test {

// A small machine hive as Wine writes it, with a value of every form, the
// escapes that matter, a key named outside code page 1252, #class and #link
// lines, and keys that exist only through their subkeys.
inline constexpr std::string_view kSampleHive = R"(WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\Machine

#arch=win32

[Software\\Classes\\.txt] 1700000000
#time=1da1b2c3d4e5f60
@="txtfile"
"Content Type"="text/plain"

[Software\\Classes\\Wow6432Node\\AppId] 1700000001
#time=1da1b2c3d4e5f61
#link
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\
  00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00

[Software\\Test] 1700000002
#time=1da1b2c3d4e5f62
#class="Test Class"
"Binary"=hex:01,02,03
"Big"=hex(ffff0007):03,00,00,00
"Dword"=dword:0000002a
"Empty"=""
"Escapes"="tab\there \"q\" back\\slash\nline\x20ac caf\xe9 na\xefve raw:é"
"Expand"=str(2):"%SystemRoot%\\system32"
"Multi"=str(7):"one\0two\0"
"MultiHex"=hex(7):61,00,00,00,00,00
"Nothing"=hex(0):
"Unterminated"=hex(1):61,00,62,00

[Software\\Test\\Sub\\Deep] 1700000003
#time=1da1b2c3d4e5f63
"Leaf"="yes"

[Software\\Test\\\xd83c\xdf0e] 1700000004
#time=1da1b2c3d4e5f64
"Globe"=dword:00000001
)";

}  // namespace nox::test
