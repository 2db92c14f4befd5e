// A program for the tests to start:
//   test_child [MILLISECONDS [CODE]]       waits that long, without using the
//                                          processor, and ends with that code;
//   test_child profile FILE SECTION KEY VALUE
//                                          writes one INI entry through the
//                                          platform (stopped at its crash
//                                          points by NOX_CRASH_AT).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/private_profile.h"
#include "platform/win32/win32_machine.h"

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "profile") {
    nox::Win32Machine machine;
    return static_cast<int>(nox::WritePrivateProfileString(machine.Files(), argv[3], argv[4], argv[5], argv[2]));
  }
  const DWORD wait = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 0;
  const int code = argc > 2 ? std::atoi(argv[2]) : 0;
  Sleep(wait);
  return code;
}
