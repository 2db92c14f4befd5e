/*
 * Writes text to a file that is created or truncated on opening and that others may read while it
 * is open. State holds the handle and the system code of the last failure, which Error turns into
 * text. Open closes any earlier file first, and Write fails while no file is open.
 */
#include "platform/line_file.h"

#include <windows.h>

#include "platform/win32/services.h"

namespace nox {

struct LineFile::State {
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
};

LineFile::LineFile() : state_(std::make_unique<State>()) {}

LineFile::~LineFile() { Close(); }

bool LineFile::Open(const std::filesystem::path& file) {
  Close();
  state_->handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  state_->error = state_->handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  return state_->handle != INVALID_HANDLE_VALUE;
}

bool LineFile::IsOpen() const { return state_->handle != INVALID_HANDLE_VALUE; }

// A pipe whose reader went away fails the write (no signal on Windows).
bool LineFile::Write(std::string_view line) {
  if (!IsOpen()) return false;
  while (!line.empty()) {
    DWORD written = 0;
    if (!WriteFile(state_->handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) || written == 0) {
      // A call that reports success but writes nothing would loop for ever, so it ends the write;
      // with no error set, it is recorded as ERROR_DISK_FULL.
      state_->error = written == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError();
      return false;
    }
    // Short writes move on through the line until every byte has gone out.
    line.remove_prefix(written);
  }
  return true;
}

std::string LineFile::Error() const { return win32::ErrorText(state_->error); }

void LineFile::Close() {
  if (state_->handle != INVALID_HANDLE_VALUE) CloseHandle(state_->handle);
  state_->handle = INVALID_HANDLE_VALUE;
}

}  // namespace nox
