/*
 * Hands a path straight to the ANSI Win32 service that acts on a name and reports the system's own
 * code, keeping no state between calls. Each string_view is copied into a std::string because the
 * services need a NUL-terminated name. Done turns a BOOL result into success or the thread's last
 * error.
 */
#include "platform/win32/file_operations.h"

#include <windows.h>

#include "platform/win32/last_error.h"

namespace nox::win32 {
namespace {

Win32Error Done(BOOL succeeded) { return succeeded ? kErrorSuccess : LastError(); }

}  // namespace

Result<std::uint32_t> GetAttributes(std::string_view path) {
  const DWORD attributes = GetFileAttributesA(std::string(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Failure<std::uint32_t>(LastError());
  return Success<std::uint32_t>(attributes);
}

Win32Error SetAttributes(std::string_view path, std::uint32_t attributes) {
  return Done(SetFileAttributesA(std::string(path).c_str(), attributes));
}

Win32Error DeleteFile(std::string_view path) { return Done(::DeleteFileA(std::string(path).c_str())); }

Win32Error Rename(std::string_view from, std::string_view to) {
  return Done(MoveFileA(std::string(from).c_str(), std::string(to).c_str()));
}

Win32Error MakeDir(std::string_view path) { return Done(CreateDirectoryA(std::string(path).c_str(), nullptr)); }

Win32Error RemoveDir(std::string_view path) { return Done(RemoveDirectoryA(std::string(path).c_str())); }

Win32Error ChangeDir(std::string_view path) { return Done(SetCurrentDirectoryA(std::string(path).c_str())); }

std::string CurrentDir() {
  char dir[MAX_PATH] = "";
  const DWORD length = GetCurrentDirectoryA(sizeof dir, dir);
  // Zero is a failure, and a length of sizeof dir or more is the size the path would need, so both
  // give an empty string rather than a cut path.
  return length > 0 && length < sizeof dir ? std::string(dir, length) : std::string();
}

}  // namespace nox::win32
