#include "platform/shell_execute.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/emulated/shell/command_line.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/shell/process.h"
#include "platform/emulated/shell/program_search.h"

namespace nox {
namespace {

// Enough of a file's start to hold its interpreter line.
constexpr std::size_t kHeadSize = 512;

std::filesystem::path OwnBinaryDir() {
  if (const char* bin = std::getenv("NOXWALL_BIN"); bin != nullptr && *bin != '\0') return bin;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

Result<std::string> ReadHead(FileSystem& files, const std::string& path) {
  Result<DosFile> file = files.Open(path, OpenMode::Read);
  if (!file.ok()) return Failure<std::string>(file.error);
  std::string head(kHeadSize, '\0');
  Result<std::size_t> read = file.value.Read(head.data(), head.size());
  if (!read.ok()) return Failure<std::string>(read.error);
  head.resize(read.value);
  return Success(head);
}

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

// The host working directory of the DOS current directory; the root of C:
// when the current directory has no place on the host.
std::filesystem::path HostWorkingDir(FileSystem& files) {
  for (const std::string& dir : {files.CurrentDir(), std::string("C:\\")}) {
    Result<std::filesystem::path> host = files.HostPath(dir);
    std::error_code ec;
    if (host.ok() && std::filesystem::is_directory(host.value, ec)) return host.value;
  }
  return {};
}

// The host command of a program file: its interpreter line or wine.
Result<HostCommand> CommandForProgram(Machine& machine, const std::string& program) {
  FileSystem& files = machine.Files();
  Result<std::string> head = ReadHead(files, program);
  if (!head.ok()) return Failure<HostCommand>(head.error);
  Result<std::filesystem::path> host = files.HostPath(program);
  if (!host.ok()) return Failure<HostCommand>(host.error);

  HostCommand command;
  if (head.value.starts_with("#!")) {
    // As the host itself reads it: the interpreter, then at most one argument.
    const std::string line = Trim(std::string_view(head.value).substr(2, head.value.find('\n') - 2));
    const std::size_t blank = line.find_first_of(" \t");
    command.executable = line.substr(0, blank);
    if (command.executable.empty()) return Failure<HostCommand>(kErrorBadExeFormat);
    command.arguments.push_back(command.executable.string());
    if (blank != std::string::npos) command.arguments.push_back(Trim(line.substr(blank)));
    command.arguments.push_back(host.value.string());
  } else if (head.value.starts_with("MZ")) {
    std::optional<std::filesystem::path> wine = FindHostExecutable("wine");
    if (!wine) return Failure<HostCommand>(kErrorBadExeFormat);
    command.executable = *wine;
    command.arguments = {wine->string(), Utf8FromAnsi(program)};
    command.environment.emplace_back("WINEPREFIX", std::filesystem::absolute(MachineDir(machine)).string());
  } else {
    return Failure<HostCommand>(kErrorBadExeFormat);
  }
  return Success(std::move(command));
}

// Starts the host command of a program on the machine, in its surroundings.
Result<Process> StartOnMachine(Machine& machine, HostCommand command, const std::string& program,
                               std::string_view params, ShowMode showCmd, bool readyPipe) {
  for (const std::string& arg : SplitWindowsArguments(params)) command.arguments.push_back(Utf8FromAnsi(arg));
  FileSystem& files = machine.Files();
  command.workingDir = HostWorkingDir(files);
  command.readyPipe = readyPipe;
  command.orphans = machine.Backend().orphans;
  auto& env = command.environment;
  env.emplace_back("NOXWALL_MACHINE", std::filesystem::absolute(MachineDir(machine)).string());
  env.emplace_back("NOXWALL_PROGRAM", Utf8FromAnsi(program));
  env.emplace_back("NOXWALL_CWD", Utf8FromAnsi(files.CurrentDir()));
  env.emplace_back("NOXWALL_SHOW", std::to_string(static_cast<int>(showCmd)));
  env.emplace_back("NOXWALL_BIN", OwnBinaryDir().string());
  return StartHostProcess(command);
}

// Starts a located program file with a parameter text.
Result<Process> StartProgramFile(Machine& machine, const std::string& program, std::string_view params,
                                 ShowMode showCmd, bool readyPipe) {
  if (!IsProgramFile(program)) return Failure<Process>(kErrorBadExeFormat);
  Result<HostCommand> command = CommandForProgram(machine, program);
  if (!command.ok()) return Failure<Process>(command.error);
  return StartOnMachine(machine, std::move(command.value), program, params, showCmd, readyPipe);
}

// The machine's Program Manager is always its peer among our programs, which
// serves the machine's DDE sockets. A Windows program of that name on the
// machine (Wine keeps its own in SYSTEM32) is never taken for it: it would
// not answer there, and would be left running.
bool NamesProgramManager(std::string_view name) { return SameText(name, "PROGMAN") || SameText(name, "PROGMAN.EXE"); }

Result<Process> StartProgramManager(Machine& machine, std::string_view params, ShowMode showCmd, bool readyPipe) {
  HostCommand command;
  command.executable = OwnBinaryDir() / "noxwall-progman";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(command.executable, ec)) return Failure<Process>(kErrorFileNotFound);
  command.arguments = {command.executable.string(), "--machine", std::filesystem::absolute(MachineDir(machine)).string()};
  const std::string program = machine.System().WindowsDirectory() + "\\PROGMAN.EXE";
  return StartOnMachine(machine, std::move(command), program, params, showCmd, readyPipe);
}

// The program and parameters of a command line whose program word is found
// first, trying the word at each blank of an unquoted command line. The
// error is that of the shortest word when none is found.
Result<CommandLineParts> LocateCommandProgram(Machine& machine, std::string_view commandLine) {
  Win32Error firstError = kErrorSuccess;
  for (CommandLineParts& parts : ProgramWordCandidates(commandLine)) {
    Result<std::string> program = LocateFile(machine.Files(), machine.System(), parts.program);
    if (program.ok()) {
      parts.program = program.value;
      return Success(std::move(parts));
    }
    if (firstError == kErrorSuccess) firstError = program.error;
  }
  return Failure<CommandLineParts>(firstError);
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// The "open" command registered for a document's type.
Result<std::string> OpenCommandFor(Registry& registry, const std::string& document) {
  const std::string extension = ExtensionOf(document);
  if (extension.empty()) return Failure<std::string>(kErrorNoAssociation);
  Result<RegValue> type = registry.GetValue(RegRoot::ClassesRoot, "." + extension, "");
  if (!type.ok() || type.value.Text().empty()) return Failure<std::string>(kErrorNoAssociation);
  Result<RegValue> command = registry.GetValue(RegRoot::ClassesRoot, type.value.Text() + "\\shell\\open\\command", "");
  if (!command.ok() || command.value.Text().empty()) return Failure<std::string>(kErrorNoAssociation);
  return Success(command.value.Text());
}

Result<Process> OpenDocument(Machine& machine, const std::string& document, const std::optional<std::string>& params,
                             ShowMode showCmd) {
  Result<std::string> command = OpenCommandFor(machine.Reg(), document);
  if (!command.ok()) return Failure<Process>(command.error);
  std::string line = command.value;
  ReplaceAll(line, "%1", document);
  ReplaceAll(line, "%L", document);
  ReplaceAll(line, "%l", document);
  ReplaceAll(line, "%*", params.value_or(""));
  Result<CommandLineParts> parts = LocateCommandProgram(machine, line);
  if (!parts.ok()) return Failure<Process>(parts.error);
  return StartProgramFile(machine, parts.value.program, parts.value.rest, showCmd, false);
}

// WinExec's answers stay below 32, which callers read as a failure.
unsigned WinExecError(Win32Error error) {
  if (error == kErrorBadExeFormat) return kWinExecBadFormat;
  return error < 32 ? error : kErrorFileNotFound;
}

// Ready once the pipe reaches its end or data: the program closed it, or
// ended; the process's own end counts as well.
void WaitUntilReady(const Process& process) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyWaitMilliseconds);
  std::array<pollfd, 2> watched = {pollfd{ReadyDescriptor(process), POLLIN, 0},
                                   pollfd{static_cast<int>(process.EndHandle().value), POLLIN, 0}};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(left.count()));
    if (ready >= 0 || errno != EINTR) return;
  }
}

// A command line's program, started with a pipe to close once it is ready.
Result<Process> StartCommandLine(Machine& machine, std::string_view commandLine, ShowMode showCmd) {
  const CommandLineParts first = SplitProgramWord(commandLine);
  if (NamesProgramManager(first.program)) return StartProgramManager(machine, first.rest, showCmd, true);
  Result<CommandLineParts> parts = LocateCommandProgram(machine, commandLine);
  if (!parts.ok()) return Failure<Process>(parts.error);
  return StartProgramFile(machine, parts.value.program, parts.value.rest, showCmd, true);
}

}  // namespace

Result<Process> ShellExecuteOpen(Machine& machine, std::string_view file, const std::optional<std::string>& params,
                                 ShowMode showCmd) {
  if (NamesProgramManager(file)) return StartProgramManager(machine, params.value_or(""), showCmd, false);
  Result<std::string> found = LocateFile(machine.Files(), machine.System(), file);
  if (!found.ok()) return Failure<Process>(found.error);
  if (IsProgramFile(found.value)) return StartProgramFile(machine, found.value, params.value_or(""), showCmd, false);
  return OpenDocument(machine, found.value, params, showCmd);
}

unsigned WinExec(Machine& machine, std::string_view commandLine, ShowMode showCmd) {
  Result<Process> process = StartCommandLine(machine, commandLine, showCmd);
  if (!process.ok()) return WinExecError(process.error);
  WaitUntilReady(process.value);
  return kWinExecStarted;
}

}  // namespace nox
