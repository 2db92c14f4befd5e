#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/config_record.h"
#include "session/session.h"
#include "platform/file_system.h"

namespace nox {

// The checksum of a stored configuration file (DOS path); 0 when the file
// cannot be opened or read.
std::uint16_t ConfigChecksum(FileSystem& files, std::string_view name);

// Reads a stored file over the start of a record: true when the file exists,
// its checksum holds and it was read without an error. A file that is not
// accepted leaves the record as it was. In every case an empty report
// directory becomes the setup directory.
bool ReadConfigFile(Session& session, std::string_view name, ConfigRecord& record, std::size_t size);

// Stores the first `size` bytes of a record, scrambled and with its
// checksum; true when the whole file was written.
bool WriteConfigFile(Session& session, std::string_view name, const ConfigRecord& record,
                     std::size_t size);

}  // namespace nox
