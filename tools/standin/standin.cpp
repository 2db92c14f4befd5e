#include "standin.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/ansi_string.h"

namespace nox::standin {

Standin::Standin(std::filesystem::path machineDir, std::string program, std::string cwd,
                 std::vector<std::string> params)
    : machineDir_(std::move(machineDir)),
      program_(std::move(program)),
      cwd_(std::move(cwd)),
      params_(std::move(params)) {}

// "C:\NOXWALL\TUVAR.EXE" gives "C:\NOXWALL". A program path with no backslash falls back to the
// current directory.
std::string Standin::ProgramDir() const {
  const std::size_t cut = program_.find_last_of('\\');
  if (cut == std::string::npos) return cwd_;
  // "C:\TUVAR.EXE" lies in "C:\", not in "C:".
  return program_.substr(0, cut == 2 ? 3 : cut);
}

// Takes the first two characters as the drive, so "C:\NOXWALL" gives "C:\".
std::string Standin::ProgramRoot() const { return ProgramDir().substr(0, 2) + "\\"; }

EmulatedMachine& Standin::Pc() {
  if (!machine_) {
    machine_.emplace(machineDir_);
    // A current directory that cannot be entered is ignored, leaving the machine in its own
    // default directory.
    IgnoreError(machine_->Files().ChangeDir(cwd_));
  }
  return *machine_;
}

void Standin::Log(std::string_view what, std::string_view details) {
  const std::filesystem::path dir = machineDir_ / "logs";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::string line = Utf8FromAnsi(std::string(what) + "\t" + program_ + "\t" + cwd_ + "\t" +
                                        std::string(details)) + "\n";
  // One write of the whole line, appended: lines of programs that run at
  // the same time never mix.
  const int fd = ::open((dir / "programs.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  // A log that cannot be opened loses the line without any report, so logging never ends a run.
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

void SignalReady() {
  const char* text = std::getenv("NOXWALL_READY_FD");
  if (text == nullptr) return;
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  // Only descriptors above 2 are closed, so stdin, stdout and stderr are never touched. Unsetting
  // the variable makes any later call do nothing.
  if (end != text && *end == '\0' && fd > 2) ::close(static_cast<int>(fd));
  ::unsetenv("NOXWALL_READY_FD");
}

}  // namespace nox::standin
