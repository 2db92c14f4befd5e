/*
 * Keeps a parsed copy of machine.ini and answers drive, share and fault lookups from it. It reads
 * the file again when its modification time, size or inode differ from the last read, or when that
 * read came less than a second after the last change. Set edits a copy of the freshest document,
 * writes the whole text to a ".new" file and renames it over machine.ini. It then clears the
 * stamp, so the next lookup reads the written file again.
 */
#include "platform/emulated/machine/machine_ini.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/ansi_string.h"

namespace nox {
namespace {

// One second in nanoseconds. A read must come more than this long after the file's mtime before an
// unchanged stamp is trusted on its own.
constexpr std::int64_t kRacyNs = 1'000'000'000;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool IsTrue(std::string_view value) {
  return value == "1" || SameText(value, "yes") || SameText(value, "true") || SameText(value, "on");
}

// Takes plain decimal digits only, with no sign or spaces. The limit of 19 digits keeps the value
// below 2^64, so it cannot overflow. "1474560" gives 1474560, while "1.44M" or "" gives nullopt.
std::optional<std::uint64_t> ParseBytes(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

MachineIni::MachineIni(std::filesystem::path file) : file_(std::move(file)) {}

const IniDocument& MachineIni::Current() {
  struct stat st {};
  // A file that cannot be stat'ed reads as an empty document. The stamp is dropped, so a file that
  // appears later is read.
  if (stat(file_.c_str(), &st) != 0) {
    if (loaded_) doc_ = IniDocument();
    loaded_.reset();
    return doc_;
  }
  Stamp stamp{static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
              static_cast<std::uintmax_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino)};
  // Example: a file changed at 10.0 s and read at 10.4 s is read again on the next call, even with
  // the same stamp. Once it has been read at 11.5 s, later calls reuse doc_ until the stamp
  // changes.
  if (loaded_ && *loaded_ == stamp && loadedAtNs_ - stamp.mtimeNs > kRacyNs) return doc_;
  // The clock is taken before reading, so the recorded read time is never later than the actual
  // read.
  const std::int64_t readAt = NowNs();
  std::ifstream in(file_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  doc_ = IniDocument::Parse(text.str());
  loaded_ = stamp;
  loadedAtNs_ = readAt;
  return doc_;
}

DriveSettings MachineIni::Drive(char letter) {
  const IniDocument& doc = Current();
  // The letter is upper-cased, so Drive('a') reads [Drive A:].
  std::string section = std::string("Drive ") + UpperAscii(std::string(1, letter)) + ":";
  DriveSettings out;
  // A Capacity that is not a plain decimal number leaves capacity empty instead of failing.
  if (auto capacity = doc.Get(section, "Capacity")) out.capacity = ParseBytes(*capacity);
  if (auto wp = doc.Get(section, "WriteProtected")) out.writeProtected = IsTrue(*wp);
  if (auto label = doc.Get(section, "Label")) out.label = *label;
  return out;
}

std::optional<std::filesystem::path> MachineIni::Share(std::string_view server, std::string_view share) {
  std::string key = "\\\\" + std::string(server) + "\\" + std::string(share);
  auto dir = Current().Get("Shares", key);
  // An empty entry counts as no mapping.
  if (!dir || dir->empty()) return std::nullopt;
  std::filesystem::path path = Utf8FromAnsi(*dir);
  // A relative directory is taken from the directory that holds machine.ini.
  if (path.is_relative()) path = file_.parent_path() / path;
  return path;
}

std::optional<std::string> MachineIni::Fault(std::string_view key) {
  return Current().Get("Faults", key);
}

void MachineIni::Set(std::string_view section, std::string_view key, std::string_view value) {
  // Works on a copy, so a change that fails to be written never reaches doc_.
  IniDocument doc = Current();
  doc.Set(section, key, value);
  const std::string text = doc.Text();
  std::filesystem::path temp = file_;
  temp += ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  // The rename replaces machine.ini in one step. If it fails, the temporary file is removed before
  // throwing.
  if (std::rename(temp.c_str(), file_.c_str()) != 0) {
    std::string reason = std::strerror(errno);
    std::remove(temp.c_str());
    throw std::runtime_error("cannot replace " + file_.string() + ": " + reason);
  }
  doc_ = std::move(doc);
  // The stamp is cleared so the next lookup reads the written file and records its new stamp.
  loaded_.reset();
}

}  // namespace nox
