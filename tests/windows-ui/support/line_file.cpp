// The journal's line file for the window tests: lines are kept in memory,
// where a test reads them back. The files have no writes held back.
#include "platform/file_system.h"
#include "platform/line_file.h"

#include <string>

namespace nox {

struct LineFile::State {
  std::string lines;
};

std::string* g_journalLines = nullptr;

LineFile::LineFile() = default;
LineFile::~LineFile() = default;

bool LineFile::Open(const std::filesystem::path&) {
  state_ = std::make_unique<State>();
  return true;
}

bool LineFile::IsOpen() const { return state_ != nullptr; }

bool LineFile::Write(std::string_view line) {
  state_->lines.append(line);
  if (g_journalLines != nullptr) g_journalLines->append(line);
  return true;
}

std::string LineFile::Error() const { return {}; }

void LineFile::Close() { state_.reset(); }

void FileSystem::FlushWrites() {}

}  // namespace nox
