#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32_error.h"

namespace nox {

// What tells one version of a host file from another: a file written
// anew (renamed into place) has a new inode, one changed in place a new
// modification time or size.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t mtimeSeconds = 0;
  std::int64_t mtimeNanoseconds = 0;
  std::uint32_t mode = 0644;

  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::filesystem::path& file);

// File times are coarse: a file changed in place again within the same
// clock tick as its last change, at the same size, keeps its stamp. While
// that can happen the file has to be compared by its contents.
bool StampMayHideChanges(const FileStamp& stamp);

struct FileContents {
  std::string text;
  FileStamp stamp;  // of the very file the text was read from
};

// The whole file; nullopt when there is none. Other failures set error,
// also for what is no regular file (a FIFO is never waited on).
std::optional<FileContents> ReadWholeFile(const std::filesystem::path& file, std::string& error);

// Replaces the file so that a crash at any moment leaves either the old or
// the new contents: the text (the pieces one after the other) goes to "<name>.tmp-<pid>" beside it, is
// flushed to the disk, renamed over the file, and the directory is
// flushed. On failure the old file is untouched. `written` gets the stamp
// of the new file. Between the steps lie the crash points
// "<steps>-temp-created", "<steps>-temp-written" and "<steps>-renamed".
Win32Error WriteFileDurably(const std::filesystem::path& file, const std::vector<std::string_view>& pieces,
                            FileStamp& written, std::string_view steps = "file");

// The temporary file that WriteFileDurably uses for `file` in this process.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& file);

// Removes the temporary files of `file` that writers which no longer run
// left behind (and one of this process's own number, which an earlier
// process of that number left). Only a caller that holds the file's lock
// may call it, so that no write of this process is under way.
void RemoveStaleTemporaryFiles(const std::filesystem::path& file);

}  // namespace nox
