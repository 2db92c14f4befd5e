// A program for the tests to start: test_child [MILLISECONDS [CODE]] waits
// that long, without using the processor, and ends with that exit code.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const DWORD wait = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 0;
  const int code = argc > 2 ? std::atoi(argv[2]) : 0;
  Sleep(wait);
  return code;
}
