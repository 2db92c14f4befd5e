#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/system_info.h"

namespace nox {

// What the backend keeps of an open file and of a directory search.
struct DosFile::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
};

struct DirSearch::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::uint32_t mask = 0;
  FindData current;
};

namespace win32 {

// The service objects of the computer the program runs on.
std::unique_ptr<FileSystem> MakeFileSystem();
std::unique_ptr<Registry> MakeRegistry();
std::unique_ptr<SystemInfo> MakeSystemInfo();

// FILETIME (100 ns since 1601) and FileTime (ns since 1970) both ways.
FileTime FromFiletime(const FILETIME& time);
FILETIME ToFiletime(FileTime time);

// The text of a system error code, for messages.
std::string ErrorText(DWORD error);

}  // namespace win32
}  // namespace nox
