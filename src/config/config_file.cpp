#include "config/config_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "config/config_format.h"

namespace nox {
namespace {

// Reads from the current position to the end of the file, or up to `limit`
// bytes, into `out`.
Win32Error ReadUpTo(DosFile& file, std::size_t limit, std::vector<std::uint8_t>& out) {
  std::array<std::uint8_t, 4096> block{};
  while (out.size() < limit) {
    const std::size_t want = std::min(block.size(), limit - out.size());
    Result<std::size_t> got = file.Read(block.data(), want);
    if (!got.ok()) return got.error;
    if (got.value == 0) break;
    out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got.value));
  }
  return kErrorSuccess;
}

// The checksum of the whole file; bytes past the record still count.
Result<std::uint16_t> ChecksumOfFile(FileSystem& files, std::string_view name) {
  Result<DosFile> file = files.Open(name, OpenMode::Read);
  if (!file.ok()) return Failure<std::uint16_t>(file.error);
  ChecksumAccumulator sum;
  std::array<std::uint8_t, 4096> block{};
  for (;;) {
    Result<std::size_t> got = file.value.Read(block.data(), block.size());
    if (!got.ok()) return Failure<std::uint16_t>(got.error);
    if (got.value == 0) break;
    sum.Add(std::span(block).first(got.value));
  }
  return Success(sum.Value());
}

// Whether the stored checksum matches the file's bytes.
bool ChecksumHolds(FileSystem& files, std::string_view name) {
  Result<std::uint16_t> computed = ChecksumOfFile(files, name);
  if (!computed.ok()) return false;
  Result<DosFile> file = files.Open(name, OpenMode::Read);
  if (!file.ok()) return false;
  std::vector<std::uint8_t> slot;
  if (ReadUpTo(file.value, 2, slot) != kErrorSuccess || slot.size() < 2) return false;
  return StoredChecksum(slot) == computed.value;
}

// Reads up to `size` bytes of the file over the start of the record; the
// record stays untouched when the read fails.
bool TakeFile(FileSystem& files, std::string_view name, ConfigRecord& record, std::size_t size) {
  Result<DosFile> file = files.Open(name, OpenMode::Read);
  if (!file.ok()) return false;
  std::vector<std::uint8_t> stored;
  if (ReadUpTo(file.value, size, stored) != kErrorSuccess) return false;
  TakeStoredBytes(stored, record);
  return true;
}

}  // namespace

std::uint16_t ConfigChecksum(FileSystem& files, std::string_view name) {
  Result<std::uint16_t> sum = ChecksumOfFile(files, name);
  return sum.ok() ? sum.value : 0;
}

bool ReadConfigFile(Session& session, std::string_view name, ConfigRecord& record, std::size_t size) {
  FileSystem& files = session.machine.Files();
  size = std::min(size, record.bytes.size());
  bool accepted = false;
  if (files.FileExists(name) && ChecksumHolds(files, name)) {
    accepted = TakeFile(files, name, record, size);
    UpperCasePassword(record);
  }
  if (record.String(kOffReportPath).empty()) record.SetString(kOffReportPath, session.SetupDir);
  return accepted;
}

// The file is written in one block with its checksum already in place, so
// a stored file never holds a checksum that does not match its bytes.
bool WriteConfigFile(Session& session, std::string_view name, const ConfigRecord& record,
                     std::size_t size) {
  const std::vector<std::uint8_t> stored = EncodeConfigFile(record, size);
  Result<DosFile> file = session.machine.Files().Create(name);
  if (!file.ok()) return false;
  const Win32Error written = file.value.Write(stored.data(), stored.size());
  const Win32Error closed = file.value.Close();
  return written == kErrorSuccess && closed == kErrorSuccess;
}

}  // namespace nox
