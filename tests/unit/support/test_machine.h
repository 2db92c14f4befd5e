#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace nox::test {

// A machine directory under /tmp laid out like a Wine prefix: dosdevices/
// with a link per drive ("c:" -> "../drive_c"), the drive directories and
// machine.ini. Everything is removed when the object goes.
class TestMachine {
 public:
  // With drive C: and an empty machine.ini.
  TestMachine();
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path IniPath() const { return dir_ / "machine.ini"; }
  // The host directory of a drive: drive_<letter>.
  std::filesystem::path DriveDir(char letter) const;

  // Links dosdevices/<letter>: to ../drive_<letter>; the directory is made
  // only when a medium is in the drive.
  void AddDrive(char letter, bool medium = true);
  void InsertMedium(char letter);
  // Removes the drive's directory with everything on it.
  void EjectMedium(char letter);

  // Writes a file below the machine directory, making its directories
  // ("drive_c/NOXWL/A.TXT").
  std::filesystem::path Write(std::string_view relative, std::string_view content);
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  void WriteIni(std::string_view text);

  // Drive type names for the file services ("floppy", "hd", ...).
  void SetDriveType(char letter, std::string name) { types_[letter] = std::move(name); }
  std::function<std::string(char)> DriveTypes();

 private:
  std::filesystem::path dir_;
  std::map<char, std::string> types_;
};

}  // namespace nox::test
