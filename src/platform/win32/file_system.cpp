#include <cctype>
#include <utility>

#include "platform/win32/last_error.h"
#include "platform/win32/services.h"

namespace nox {

// The system keeps every file's state; nothing is held here.
struct FileSystem::Impl {};

namespace win32 {

std::unique_ptr<FileSystem> MakeFileSystem() {
  return std::make_unique<FileSystem>(std::make_unique<FileSystem::Impl>());
}

}  // namespace win32

namespace {

using win32::LastError;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

Win32Error Done(BOOL succeeded) { return succeeded ? kErrorSuccess : LastError(); }

std::optional<DWORD> AttributesOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

DWORD Access(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read: return GENERIC_READ;
    case OpenMode::Write: return GENERIC_WRITE;
    case OpenMode::ReadWrite: return GENERIC_READ | GENERIC_WRITE;
  }
  return GENERIC_READ;
}

// Windows NT keeps the current directory of the current drive only; the
// others live in the environment as "=X:", where path resolution looks for
// them (as the command interpreter keeps them), so each drive keeps its own.
void RememberDriveDir(const std::string& dir) {
  if (dir.size() < 2 || dir[1] != ':') return;
  const char name[] = {'=', static_cast<char>(std::toupper(static_cast<unsigned char>(dir[0]))), ':', '\0'};
  SetEnvironmentVariableA(name, dir.c_str());
}

// A read-only file is refused for renaming, as for writing and deleting.
Win32Error RefuseReadOnly(const std::string& path) {
  const std::optional<DWORD> attributes = AttributesOf(path);
  if (!attributes) return LastError();
  return (*attributes & FILE_ATTRIBUTE_READONLY) != 0 ? kErrorAccessDenied : kErrorSuccess;
}

// Hands the file's written bytes to the disk before it takes another name.
void FlushToDisk(const std::string& path) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  FlushFileBuffers(handle);
  CloseHandle(handle);
}

Result<DosFile::State> Opened(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) return Failure<DosFile::State>(LastError());
  return Success(DosFile::State{handle});
}

// A read-only file is refused for writing: Windows refuses it, but Wine
// lets a user who may write every host file (root) write it.
bool IsReadOnly(const std::string& path) {
  const std::optional<DWORD> attributes = AttributesOf(path);
  return attributes && (*attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_READONLY;
}

}  // namespace

FileSystem::FileSystem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FileSystem::~FileSystem() = default;

Result<DosFile> FileSystem::Open(std::string_view path, OpenMode mode) {
  const std::string name(path);
  if (mode != OpenMode::Read && IsReadOnly(name)) return Failure<DosFile>(kErrorAccessDenied);
  Result<DosFile::State> opened =
      Opened(CreateFileA(name.c_str(), Access(mode), kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!opened.ok()) return Failure<DosFile>(opened.error);
  return Success(DosFile(std::make_unique<DosFile::State>(opened.value)));
}

Result<DosFile> FileSystem::Create(std::string_view path) {
  const std::string name(path);
  if (IsReadOnly(name)) return Failure<DosFile>(kErrorAccessDenied);
  HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // Windows NT refuses to replace a hidden or system file unless asked with
  // those bits; DOS truncates it and keeps them.
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    const std::optional<DWORD> existing = AttributesOf(name);
    const DWORD kept = existing ? (*existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) : 0;
    if (kept != 0 && (*existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0) {
      handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS, kept,
                           nullptr);
    } else {
      SetLastError(ERROR_ACCESS_DENIED);
    }
  }
  Result<DosFile::State> opened = Opened(handle);
  if (!opened.ok()) return Failure<DosFile>(opened.error);
  return Success(DosFile(std::make_unique<DosFile::State>(opened.value)));
}

Result<std::uint32_t> FileSystem::GetAttributes(std::string_view path) {
  const std::optional<DWORD> attributes = AttributesOf(std::string(path));
  if (!attributes) return Failure<std::uint32_t>(LastError());
  // The DOS bits only: Windows adds its own (0x80 for "none", and more).
  return Success<std::uint32_t>(*attributes & kAttrAnyFile);
}

Win32Error FileSystem::SetAttributes(std::string_view path, std::uint32_t attributes) {
  const DWORD bits = attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive);
  return Done(SetFileAttributesA(std::string(path).c_str(), bits != 0 ? bits : FILE_ATTRIBUTE_NORMAL));
}

Win32Error FileSystem::Delete(std::string_view path) { return Done(DeleteFileA(std::string(path).c_str())); }

Win32Error FileSystem::Rename(std::string_view from, std::string_view to) {
  const std::string source(from);
  if (const Win32Error error = RefuseReadOnly(source)) return error;
  return Done(MoveFileA(source.c_str(), std::string(to).c_str()));
}

Win32Error FileSystem::RenameReplacing(std::string_view from, std::string_view to) {
  const std::string source(from), target(to);
  if (const Win32Error error = RefuseReadOnly(source)) return error;
  if (const std::optional<DWORD> replaced = AttributesOf(target)) {
    if ((*replaced & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) return kErrorAccessDenied;
  }
  FlushToDisk(source);
  if (MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return kErrorSuccess;
  }
  if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return LastError();
  // Windows 95 has no MoveFileEx: the old file goes first, and for an
  // instant the name is free (start-up puts a missing start-up file back
  // from its work file).
  if (!DeleteFileA(target.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) return LastError();
  return Done(MoveFileA(source.c_str(), target.c_str()));
}

Win32Error FileSystem::MakeDir(std::string_view path) {
  return Done(CreateDirectoryA(std::string(path).c_str(), nullptr));
}

Win32Error FileSystem::RemoveDir(std::string_view path) { return Done(RemoveDirectoryA(std::string(path).c_str())); }

Win32Error FileSystem::ChangeDir(std::string_view path) {
  RememberDriveDir(CurrentDir());
  if (!SetCurrentDirectoryA(std::string(path).c_str())) return LastError();
  RememberDriveDir(CurrentDir());
  return kErrorSuccess;
}

std::string FileSystem::CurrentDir() const {
  char dir[MAX_PATH] = "";
  const DWORD length = GetCurrentDirectoryA(sizeof dir, dir);
  return length > 0 && length < sizeof dir ? std::string(dir, length) : std::string();
}

std::string FileSystem::CurrentDirOf(char drive) const {
  const char relative[] = {drive, ':', '\0'};
  char dir[MAX_PATH] = "";
  const DWORD length = GetFullPathNameA(relative, sizeof dir, dir, nullptr);
  if (length == 0 || length >= sizeof dir) return std::string{drive, ':', '\\'};
  std::string current(dir, length);
  // Wine answers "C:" with a backslash after the directory.
  if (current.size() > 3 && current.back() == '\\') current.pop_back();
  return current;
}

Result<std::string> FileSystem::FullPath(std::string_view path) {
  const std::string name(path);
  char full[MAX_PATH] = "";
  const DWORD length = GetFullPathNameA(name.c_str(), sizeof full, full, nullptr);
  if (length == 0) return Failure<std::string>(LastError());
  if (length >= sizeof full) return Failure<std::string>(kErrorFilenameTooLong);
  return Success(std::string(full, length));
}

bool FileSystem::FileExists(std::string_view path) {
  const std::optional<DWORD> attributes = AttributesOf(std::string(path));
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FileSystem::DirectoryExists(std::string_view path) {
  const std::optional<DWORD> attributes = AttributesOf(std::string(path));
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Result<std::filesystem::path> FileSystem::HostPath(std::string_view path) {
  if (path.empty()) return Success(std::filesystem::path());
  const int length = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (length <= 0) return Failure<std::filesystem::path>(kErrorInvalidName);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  return Success(std::filesystem::path(wide));
}

Result<std::string> FileSystem::DosPathOf(const std::filesystem::path& hostPath) {
  const std::wstring wide = hostPath.wstring();
  if (wide.empty()) return Failure<std::string>(kErrorInvalidName);
  BOOL lossy = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                         &lossy);
  if (length <= 0 || lossy) return Failure<std::string>(kErrorInvalidName);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), length, nullptr, nullptr);
  return FullPath(narrow);
}

// Every write goes to the system at once: nothing is held back here.
void FileSystem::FlushWrites() {}

}  // namespace nox
