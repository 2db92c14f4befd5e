#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "session/journal.h"
#include "session/session.h"
#include "platform/emulated/machine/machine_builder.h"
#include "support/built_machine.h"
#include "support/scripted_ui.h"
#include "wizard/main_win.h"

namespace nox::test {

// A scripted user who can also act while a box is up (change the
// diskette, mend a drive) before pressing the scripted button.
class ActingUi : public ScriptedUi {
 public:
  Button ShowMessage(MessageKind kind, const std::string& caption, const std::string& text,
                     const std::vector<Button>& buttons) override {
    const Button answer = ScriptedUi::ShowMessage(kind, caption, text, buttons);
    if (onMessage) onMessage(text);
    return answer;
  }

  std::function<void(const std::string& text)> onMessage;
};

inline const std::vector<Button> kAbortRetryIgnore{Button::Abort, Button::Retry, Button::Ignore};

// Distinct bytes for a file of a given size, so that a block out of place
// shows.
inline std::string Bytes(std::size_t size, char seed = 0) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 4096 + seed) & 0xFF);
  return bytes;
}

// The wizard window of a run on a fresh Windows 95 machine (diskette drive
// A:, hard disk C:), with diskettes to put into A:.
class CopyTest : public ::testing::Test {
 protected:
  explicit CopyTest(const MachineOptions& options = Win95())
      : built(options), session(built.machine, ui, journal), win(session) {
    session.ApplicationTitle = "NOXWALL Setup";
  }

  FileSystem& files() { return built.machine.Files(); }

  // Writes a file through the machine's file services, making its
  // directories.
  void WriteDos(const std::string& path, const std::string& bytes, std::uint32_t attributes = 0) {
    MakeDirs(path.substr(0, path.find_last_of('\\')));
    Result<DosFile> file = files().Create(path);
    ASSERT_TRUE(file.ok()) << path << " error " << file.error;
    ASSERT_EQ(file.value.Write(bytes.data(), bytes.size()), kErrorSuccess) << path;
    ASSERT_EQ(file.value.Close(), kErrorSuccess) << path;
    if (attributes != 0) {
      ASSERT_EQ(files().SetAttributes(path, attributes), kErrorSuccess);
    }
  }

  void MakeDirs(const std::string& dir) {
    if (dir.size() <= 3 || files().DirectoryExists(dir)) return;
    MakeDirs(dir.substr(0, dir.find_last_of('\\')));
    ASSERT_EQ(files().MakeDir(dir), kErrorSuccess) << dir;
  }

  // The whole content of a file, or "<missing>".
  std::string ReadDos(const std::string& path) {
    Result<DosFile> file = files().Open(path, OpenMode::Read);
    if (!file.ok()) return "<missing>";
    std::string bytes;
    char block[4096];
    for (;;) {
      Result<std::size_t> n = file.value.Read(block, sizeof block);
      if (!n.ok() || n.value == 0) return bytes;
      bytes.append(block, n.value);
    }
  }

  FileTime TimeOf(const std::string& path) {
    Result<DosFile> file = files().Open(path, OpenMode::Read);
    return file.ok() ? file.value.Time().value : -1;
  }

  void SetTime(const std::string& path, FileTime time) {
    Result<DosFile> file = files().Open(path, OpenMode::Write);
    ASSERT_TRUE(file.ok());
    ASSERT_EQ(file.value.SetTime(time), kErrorSuccess);
  }

  void SetIni(const std::string& section, const std::string& key, const std::string& value) {
    built.machine.Settings().Set(section, key, value);
  }

  // A diskette of its own: a host directory inside the machine's, where
  // the file services follow a drive's link.
  std::filesystem::path Diskette(const std::string& name) {
    std::filesystem::path dir = built.machine.Dir() / "diskettes" / name;
    std::filesystem::create_directories(dir);
    return dir;
  }
  void WriteOnDiskette(const std::string& disk, const std::string& name, const std::string& bytes) {
    std::ofstream(Diskette(disk) / name, std::ios::binary) << bytes;
  }
  void Insert(const std::string& disk) { InsertMedium(built.machine.Dir(), 'A', Diskette(disk)); }

  static MachineOptions Win95() {
    MachineOptions options;
    options.os = "win95";
    return options;
  }

  BuiltMachine built;
  ActingUi ui;
  Journal journal;
  Session session;
  TMainWin win;
};

}  // namespace nox::test
