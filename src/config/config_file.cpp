#include "config/config_file.h"

#include <span>
#include <string>
#include <vector>

#include "config/config_format.h"
#include "platform/text_file.h"

namespace nox {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& stored) {
  return {reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()};
}

}  // namespace

std::uint16_t ConfigChecksum(FileSystem& files, std::string_view name) {
  Result<std::string> stored = ReadWholeFile(files, name);
  return stored.ok() ? ConfigChecksumOfBytes(Bytes(stored.value)) : 0;
}

// The file is read once, whole: its checksum covers every byte, those past
// the record too.
bool ReadConfigFile(Session& session, std::string_view name, ConfigRecord& record, std::size_t size) {
  Result<std::string> stored = ReadWholeFile(session.machine.Files(), name);
  const bool accepted = stored.ok() && DecodeConfigFile(Bytes(stored.value), record, size);
  if (record.String(kOffReportPath).empty()) record.SetString(kOffReportPath, session.SetupDir);
  return accepted;
}

// The file is written in one block with its checksum already in place, so
// a stored file never holds a checksum that does not match its bytes.
bool WriteConfigFile(Session& session, std::string_view name, const ConfigRecord& record,
                     std::size_t size) {
  const std::vector<std::uint8_t> stored = EncodeConfigFile(record, size);
  const std::string_view bytes(reinterpret_cast<const char*>(stored.data()), stored.size());
  return WriteWholeFile(session.machine.Files(), name, bytes) == kErrorSuccess;
}

}  // namespace nox
