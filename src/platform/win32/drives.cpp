/*
 * Answers drive questions through the system: free space, drive type, volume label and short path
 * names, each turning a failed call into its last error. A drive letter becomes its root through
 * RootOf, 'C' giving "C:\".
 */
#include "platform/win32/last_error.h"
#include "platform/win32/services.h"

namespace nox {
namespace {

using FreeSpaceEx = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// Looked up at run time: the first Windows 95 lacks it.
FreeSpaceEx FindFreeSpaceEx() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<FreeSpaceEx>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
}

std::string RootOf(char drive) { return std::string{drive, ':', '\\'}; }

}  // namespace

Result<std::uint64_t> FileSystem::FreeSpace(char drive) {
  const std::string root = RootOf(drive);
  if (const FreeSpaceEx freeSpaceEx = FindFreeSpaceEx()) {
    ULARGE_INTEGER available, total, free;
    if (!freeSpaceEx(root.c_str(), &available, &total, &free)) return Failure<std::uint64_t>(win32::LastError());
    // The figure taken is what this user may use, which can be less than the drive's free total
    // under quotas.
    return Success<std::uint64_t>(available.QuadPart);
  }
  // Its figure stops near 2 GB, as on the first Windows 95 itself.
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  if (!GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
    return Failure<std::uint64_t>(win32::LastError());
  }
  // Widened before multiplying so the product cannot wrap in 32 bits: 65535 free clusters of 64
  // sectors of 512 bytes give 2147450880.
  return Success<std::uint64_t>(static_cast<std::uint64_t>(freeClusters) * sectorsPerCluster * bytesPerSector);
}

unsigned FileSystem::DriveType(std::string_view root) { return GetDriveTypeA(std::string(root).c_str()); }

Result<std::string> FileSystem::VolumeLabel(char drive) {
  char label[MAX_PATH + 1] = "";
  // A drive with no label succeeds with an empty string.
  if (!GetVolumeInformationA(RootOf(drive).c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0)) {
    return Failure<std::string>(win32::LastError());
  }
  return Success(std::string(label));
}

// The system keeps its drives apart itself.
std::optional<char> FileSystem::SharesFilesWith(char) { return std::nullopt; }

Result<std::string> FileSystem::ShortPath(std::string_view path) {
  const std::string longPath(path);
  char shortPath[MAX_PATH] = "";
  const DWORD length = GetShortPathNameA(longPath.c_str(), shortPath, sizeof shortPath);
  if (length == 0) return Failure<std::string>(win32::LastError());
  // A length at or above the buffer size is the size the system needs rather than a result, so the
  // short path did not fit in MAX_PATH.
  if (length >= sizeof shortPath) return Failure<std::string>(kErrorFilenameTooLong);
  return Success(std::string(shortPath, length));
}

}  // namespace nox
