#include "platform/win32/drives.h"

#include <windows.h>

#include "platform/win32/last_error.h"

namespace nox::win32 {
namespace {

using FreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// Looked up at run time: the first Windows 95 lacks it.
FreeSpaceEx FindFreeSpaceEx() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<FreeSpaceEx>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
}

}  // namespace

unsigned DriveType(std::string_view root) { return GetDriveTypeA(std::string(root).c_str()); }

Result<std::uint64_t> FreeSpace(char drive) {
  const std::string root = std::string(1, drive) + ":\\";
  if (const FreeSpaceEx freeSpaceEx = FindFreeSpaceEx()) {
    ULARGE_INTEGER available, total, free;
    if (!freeSpaceEx(root.c_str(), &available, &total, &free)) return Failure<std::uint64_t>(LastError());
    return Success<std::uint64_t>(available.QuadPart);
  }
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
    return Failure<std::uint64_t>(LastError());
  }
  return Success<std::uint64_t>(static_cast<std::uint64_t>(freeClusters) * sectorsPerCluster * bytesPerSector);
}

Result<std::string> ShortPath(std::string_view path) {
  const std::string longPath(path);
  char shortPath[MAX_PATH] = "";
  const DWORD length = GetShortPathNameA(longPath.c_str(), shortPath, sizeof shortPath);
  if (length == 0) return Failure<std::string>(LastError());
  if (length >= sizeof shortPath) return Failure<std::string>(kErrorFilenameTooLong);
  return Success(std::string(shortPath, length));
}

}  // namespace nox::win32
