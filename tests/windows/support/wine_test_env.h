#pragma once

#include <string>
#include <vector>

namespace nox::test {

// The Windows path of a host path, through Wine's Z: drive.
std::string DosPathOfHost(const std::string& hostPath);

// A fresh directory of the running test, inside the directory of this run
// (NOX_WORK_DIR), as a Windows path.
std::string WorkDir();
// The directory of the built Windows programs (NOX_WIN_BIN), as a Windows path.
std::string BinDir();

// A whole file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);
// The lines of a text file, without their line ends.
std::vector<std::string> ReadLines(const std::string& path);

}  // namespace nox::test
