// Stand-in of the suite's library AV.DLL. The setup program calls only its
// export ordinal 9, once, on Windows NT; this one records the call in the
// programs' log.

#include <windows.h>

#include <string>

extern "C" int AvStart() {
  char path[MAX_PATH] = "";
  DWORD n = GetEnvironmentVariableA("NOXWALL_PROGRAMS_LOG", path, sizeof path);
  std::string log = path;
  if (n == 0 || n >= sizeof path) {
    GetWindowsDirectoryA(path, sizeof path);
    log = std::string(path) + "\\NOXSUITE.LOG";
  }
  HANDLE file = CreateFileA(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  char module[MAX_PATH] = "";
  GetModuleFileNameA(GetModuleHandleA("AV.DLL"), module, sizeof module);
  char cwd[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof cwd, cwd);
  const std::string line = std::string("called\t") + module + "\t" + cwd + "\tordinal 9\r\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return 1;
}
