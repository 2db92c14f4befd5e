/*
 * Builds a throwaway machine directory in the system temp folder and lets tests shape its drives
 * and files. The constructor lays down dosdevices/, drive C: and an empty machine.ini. AddDrive,
 * InsertMedium and EjectMedium then change which drives exist and which have media. The destructor
 * removes the whole tree.
 */
#include "support/test_machine.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nox::test {
namespace fs = std::filesystem;

TestMachine::TestMachine() {
  std::string templ = (fs::temp_directory_path() / "nox-machine-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the string's own buffer, so afterwards templ holds the name of
  // the directory it made.
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("cannot make " + templ);
  dir_ = templ;
  fs::create_directory(dir_ / "dosdevices");
  AddDrive('C');
  WriteIni("");
}

TestMachine::~TestMachine() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

fs::path TestMachine::DriveDir(char letter) const {
  // Letters are lower-cased, so 'C' and 'c' both give drive_c.
  return dir_ / (std::string("drive_") + static_cast<char>(std::tolower(letter)));
}

void TestMachine::AddDrive(char letter, bool medium) {
  std::string name(1, static_cast<char>(std::tolower(letter)));
  // The relative target resolves from inside dosdevices; without a medium the link points at
  // nothing.
  fs::create_symlink("../drive_" + name, dir_ / "dosdevices" / (name + ":"));
  if (medium) InsertMedium(letter);
}

void TestMachine::InsertMedium(char letter) { fs::create_directories(DriveDir(letter)); }

void TestMachine::EjectMedium(char letter) { fs::remove_all(DriveDir(letter)); }

fs::path TestMachine::Write(std::string_view relative, std::string_view content) {
  fs::path path = dir_ / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path;
}

std::string TestMachine::Read(std::string_view relative) const {
  std::ifstream in(dir_ / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TestMachine::Exists(std::string_view relative) const { return fs::exists(dir_ / relative); }

void TestMachine::WriteIni(std::string_view text) { Write("machine.ini", text); }

std::function<std::string(char)> TestMachine::DriveTypes() {
  // The function captures this, so it must not outlive the TestMachine. It sees SetDriveType calls
  // made after it was handed out, and a letter that was never set gives an empty string.
  return [this](char letter) {
    auto it = types_.find(letter);
    return it == types_.end() ? std::string() : it->second;
  };
}

}  // namespace nox::test
