/*
 * Each log entry gets its control bytes escaped, a local timestamp, and conversion to UTF-8. The
 * file is opened, appended to and closed for every line, and an entry is dropped when the file
 * cannot be opened.
 */
#include "progman_log.h"

#include <cstdio>
#include <ctime>

#include "platform/ansi_string.h"

namespace nox {

void ProgmanLog::Write(std::string_view ansiText) const {
  std::string line;
  for (char c : ansiText) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
      line += escaped;
    } else {
      line.push_back(c);
    }
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

  std::FILE* out = std::fopen(file_.c_str(), "a");
  if (out == nullptr) return;
  std::fprintf(out, "%s %s\n", stamp, Utf8FromAnsi(line).c_str());
  std::fclose(out);
}

}  // namespace nox
