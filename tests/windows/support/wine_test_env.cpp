/*
 * Finds the run's directories from environment variables that hold host paths, turned into Windows
 * paths on Wine's Z: drive. Also reads and writes whole files with Win32 calls for the tests'
 * checks.
 */
#include "support/wine_test_env.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <stdexcept>

namespace nox::test {
namespace {

// A variable that is unset or empty throws, which aborts the calling test instead of letting it
// build a path from nothing.
std::string HostDirFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') throw std::runtime_error(std::string(name) + " is not set");
  return DosPathOfHost(value);
}

}  // namespace

std::string DosPathOfHost(const std::string& hostPath) {
  // Only prefixes and swaps slashes, so it expects an absolute host path: "/tmp/run" becomes
  // "Z:\tmp\run".
  std::string path = "Z:" + hostPath;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

std::string WorkDir() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The directory is named suite.test. CreateDirectoryA failing on an existing directory is
  // ignored, so calling this twice in one test returns the same directory.
  const std::string dir = HostDirFromEnvironment("NOX_WORK_DIR") + "\\" + test->test_suite_name() + "." + test->name();
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}
std::string BinDir() { return HostDirFromEnvironment("NOX_WIN_BIN"); }

std::string ReadWholeFile(const std::string& path) {
  // Sharing reads and writes lets the tests read a log that another process still holds open for
  // writing.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) content.append(buffer, read);
  CloseHandle(file);
  return content;
}

bool WriteWholeFile(const std::string& path, const std::string& content) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(file);
  // True only when every byte was written; CREATE_ALWAYS has already truncated any existing file.
  return ok && written == content.size();
}

// Any attributes count, so a directory also exists here.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  const std::string content = ReadWholeFile(path);
  std::size_t start = 0;
  // Splits on '\n' and removes one trailing '\r'. A final line end adds no empty line because the
  // loop stops at the end of the content: "a\r\nb\n" gives {"a", "b"}, while an empty line in the
  // middle is kept.
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace nox::test
