/*
 * Keeps the parsed machine.ini current. Every public accessor first calls Current, which compares
 * the file's modification time, size and inode with those of the last reading and reparses only on
 * a change. A reparse rebuilds both the IniDocument used for lookups and the MachineIniLines
 * holding drive settings and problems, then passes each problem to the warn callback. Set writes a
 * changed copy through WriteFileDurably and clears the stamp, so the next access reads the file
 * back from disk.
 */
#include "platform/machine_ini.h"

#include <sys/stat.h>

#include <chrono>
#include <iostream>
#include <stdexcept>

#include "platform/ansi_string.h"
#include "platform/durable_file.h"

namespace nox {
namespace {

// One second in nanoseconds: the shortest gap between a file's mtime and a reading of it that lets
// that reading be trusted.
constexpr std::int64_t kRacyNs = 1'000'000'000;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void WarnOnStandardError(const std::string& problem) { std::cerr << "warning: " << problem << "\n"; }

}  // namespace

MachineIni::MachineIni(std::filesystem::path file, Warn warn)
    : file_(std::move(file)), warn_(warn ? std::move(warn) : Warn(WarnOnStandardError)) {}

void MachineIni::Current() {
  struct stat st {};
  if (stat(file_.c_str(), &st) != 0) {
    // No file: no settings, and nothing to report.
    loaded_.reset();
    fileError_.reset();
    text_.clear();
    doc_ = IniDocument();
    lines_ = MachineIniLines();
    return;
  }
  Stamp stamp{static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
              static_cast<std::uintmax_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino)};
  // Skipped only when the stamp is unchanged and the reading came more than a second after the
  // mtime. With an mtime of 10.0 s, a reading at 10.3 s is repeated on the next call even if
  // nothing changed; a reading at 11.5 s is kept.
  if (loaded_ && *loaded_ == stamp && loadedAtNs_ - stamp.mtimeNs > kRacyNs) return;
  // Taken before the read, so the age checked above can only understate how long after the mtime
  // the content was seen.
  const std::int64_t readAt = NowNs();
  std::string error;
  std::optional<FileContents> contents = ReadWholeFile(file_, error);
  // A failed read counts as empty text, so the machine runs with no settings and fileError holds
  // why.
  std::string text = contents ? std::move(contents->text) : std::string();
  std::optional<std::string> fileError;
  if (!error.empty()) fileError = error;
  // A file read again only because it changed a moment ago, and found as
  // it was, is no new reading to report.
  const bool same = loaded_ && text == text_ && fileError == fileError_;
  loaded_ = stamp;
  loadedAtNs_ = readAt;
  // The stamp and reading time are still refreshed, but an unchanged reading neither reparses nor
  // repeats its warnings.
  if (same) return;
  text_ = std::move(text);
  fileError_ = std::move(fileError);
  doc_ = IniDocument::Parse(text_);
  lines_ = ReadMachineIniLines(text_, file_.string());
  // The read error goes first, ahead of any line problems.
  if (fileError_) {
    lines_.problems.insert(lines_.problems.begin(),
                           file_.string() + ": cannot be read (" + *fileError_ + "); the machine has no settings");
  }
  for (const std::string& problem : lines_.problems) warn_(problem);
}

DriveSettings MachineIni::Drive(char letter) {
  Current();
  // Lowercase letters work too. Anything outside A..Z gets default settings, since lines_.drives
  // is indexed 0..25.
  const char upper = UpperAscii(std::string(1, letter))[0];
  if (upper < 'A' || upper > 'Z') return DriveSettings{};
  return lines_.drives[static_cast<std::size_t>(upper - 'A')];
}

std::optional<std::filesystem::path> MachineIni::Share(std::string_view server, std::string_view share) {
  std::string key = "\\\\" + std::string(server) + "\\" + std::string(share);
  Current();
  auto dir = doc_.Get("Shares", key);
  // An empty entry counts as no mapping. The value is converted from the ANSI form to UTF-8, and a
  // relative one is taken from machine.ini's directory: "net" beside /m/machine.ini gives /m/net.
  if (!dir || dir->empty()) return std::nullopt;
  std::filesystem::path path = Utf8FromAnsi(*dir);
  if (path.is_relative()) path = file_.parent_path() / path;
  return path;
}

std::optional<std::string> MachineIni::Fault(std::string_view key) {
  Current();
  return doc_.Get("Faults", key);
}

const std::vector<std::string>& MachineIni::Problems() {
  Current();
  return lines_.problems;
}

std::optional<std::string> MachineIni::FileError() {
  Current();
  return fileError_;
}

void MachineIni::Set(std::string_view section, std::string_view key, std::string_view value) {
  Current();
  // Refused while the file cannot be read, since writing from the empty document would replace
  // every setting. The copy leaves doc_ untouched if the write throws.
  if (fileError_) throw std::runtime_error(file_.string() + " cannot be read: " + *fileError_);
  IniDocument doc = doc_;
  doc.Set(section, key, value);
  const std::string text = doc.Text();
  FileStamp written;
  if (Win32Error error = WriteFileDurably(file_, {text}, written); error != kErrorSuccess) {
    throw std::runtime_error("cannot write " + file_.string() + " (error " + std::to_string(error) + ")");
  }
  // doc_ is not updated here; clearing the stamp makes the next call read back what was actually
  // written.
  loaded_.reset();
}

}  // namespace nox
