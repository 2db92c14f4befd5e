/*
 * Reads the crash settings from the environment once, on the first crash point reached. After
 * that, each point appends its name to the trace file when one is set. The process is killed on
 * the chosen arrival at the target point.
 */
#include "platform/crash_point.h"

#include <cstdlib>
#include <string>

namespace nox {

namespace {

struct CrashSettings {
  std::string target;
  long occurrence = 1;
  const char* trace = nullptr;
  long reached = 0;
};

CrashSettings& Settings() {
  static CrashSettings settings = [] {
    CrashSettings s;
    if (const char* at = std::getenv("NOX_CRASH_AT")) {
      s.target = at;
      if (const auto sign = s.target.find('@'); sign != std::string::npos) {
        // With NOX_CRASH_AT=rename@3 the target becomes "rename" and the process dies on its third
        // arrival there.
        s.occurrence = std::strtol(s.target.c_str() + sign + 1, nullptr, 10);
        s.target.resize(sign);
      }
    }
    s.trace = std::getenv("NOX_CRASH_TRACE");
    return s;
  }();
  return settings;
}

}  // namespace

void CrashPoint(std::string_view name) {
  CrashSettings& s = Settings();
  if (s.trace) AppendCrashTraceLine(s.trace, std::string(name) + '\n');
  if (s.target.empty() || name != s.target) return;
  if (++s.reached == s.occurrence) KillThisProcess();
}

}  // namespace nox
