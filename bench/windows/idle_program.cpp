// The reference program of the Wine benchmarks: idle_program [MILLISECONDS]
// sleeps that long (without using the processor) and ends; without an
// argument it ends at once, so that its run is Wine's own start-up.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc > 1) Sleep(static_cast<DWORD>(std::atoi(argv[1])));
  return 0;
}
