#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/dos_path.h"
#include "platform/emulated/shell/window_sockets.h"
#include "standin.h"

namespace nox::standin {
namespace {

std::string Joined(const std::string& dir, const std::string& name) {
  return dir.ends_with('\\') ? dir + name : dir + "\\" + name;
}

std::string ErrorText(Win32Error error) { return "error " + std::to_string(error); }

Win32Error WriteWhole(FileSystem& files, const std::string& path, const std::string& content) {
  Result<DosFile> file = files.Create(path);
  if (!file.ok()) return file.error;
  if (Win32Error e = file.value.Write(content.data(), content.size())) return e;
  return file.value.Close();
}

// Copies a file with its date and attributes; a copy that fails is removed
// rather than left half written.
Win32Error CopyWithAttributes(FileSystem& files, const std::string& from, const std::string& to) {
  Result<std::uint32_t> attributes = files.GetAttributes(from);
  if (!attributes.ok()) return attributes.error;
  Result<DosFile> source = files.Open(from, OpenMode::Read);
  if (!source.ok()) return source.error;
  if (files.FileExists(to)) IgnoreError(files.SetAttributes(to, kAttrNormal));
  Result<DosFile> target = files.Create(to);
  if (!target.ok()) return target.error;
  Win32Error error = kErrorSuccess;
  std::vector<char> buffer(4096);
  for (;;) {
    Result<std::size_t> n = source.value.Read(buffer.data(), buffer.size());
    if (!n.ok()) error = n.error;
    if (!n.ok() || n.value == 0) break;
    if ((error = target.value.Write(buffer.data(), n.value)) != kErrorSuccess) break;
  }
  if (error == kErrorSuccess) {
    Result<FileTime> time = source.value.Time();
    if (time.ok()) IgnoreError(target.value.SetTime(time.value));
    error = target.value.Close();
  }
  if (error != kErrorSuccess) {
    IgnoreError(target.value.Close());
    IgnoreError(files.Delete(to));
    return error;
  }
  return files.SetAttributes(to, attributes.value);
}

bool IsSwitch(const std::string& param, std::string_view name) { return SameText(param, name); }

}  // namespace

int RecordOnly(Standin&) { return 0; }

// TUVAR.EXE /SECURE: the vaccination leaves VACCINE.ATV in the root of the
// drive it vaccinated (the drive of its own directory) and in its own
// directory.
int Vaccinate(Standin& run) {
  bool secure = false;
  for (const std::string& param : run.Params()) secure = secure || IsSwitch(param, "/SECURE");
  if (!secure) return 0;
  FileSystem& files = run.Pc().Files();
  std::vector<std::string> dirs = {run.ProgramRoot()};
  if (!SameText(run.ProgramDir(), run.ProgramRoot())) dirs.push_back(run.ProgramDir());
  for (const std::string& dir : dirs) {
    const std::string file = Joined(dir, "VACCINE.ATV");
    const Win32Error error = WriteWhole(files, file, "NOXWALL vaccination data for " + dir + "\r\n");
    if (error != kErrorSuccess) {
      run.Log("failed", file + ": " + ErrorText(error));
      return 1;
    }
    run.Log("wrote", file);
  }
  return 0;
}

// SYSCA.PIF SOURCE: TARGET: (default C: A:): the DOS system files that the
// source drive has (IO.SYS, MSDOS.SYS) and the command interpreter named by
// COMSPEC go to the target's root, through the machine's file services so
// that the target's capacity and write protection hold.
int TransferSystem(Standin& run) {
  const auto& params = run.Params();
  const char source = params.size() > 0 && !params[0].empty() ? params[0][0] : 'C';
  const char target = params.size() > 1 && !params[1].empty() ? params[1][0] : 'A';
  const std::string sourceRoot = std::string(1, source) + ":\\";
  const std::string targetRoot = std::string(1, target) + ":\\";
  EmulatedMachine& pc = run.Pc();
  FileSystem& files = pc.Files();

  std::vector<std::string> transferred;
  for (const char* name : {"IO.SYS", "MSDOS.SYS"}) {
    if (files.FileExists(sourceRoot + name)) transferred.push_back(sourceRoot + name);
  }
  const std::string interpreter = pc.System().ComSpec();
  if (interpreter.empty()) {
    run.Log("failed", "COMSPEC names no command interpreter");
    return 1;
  }
  transferred.push_back(interpreter);

  for (const std::string& from : transferred) {
    const std::string to = targetRoot + std::string(FileNameOf(from));
    const Win32Error error = CopyWithAttributes(files, from, to);
    if (error != kErrorSuccess) {
      run.Log("failed", from + " -> " + to + ": " + ErrorText(error));
      return 1;
    }
    run.Log("copied", from + " -> " + to);
  }
  return 0;
}

// The word processor: opens the document it was given and ends.
int OpenDocument(Standin& run) {
  if (run.Params().empty()) return 0;
  const std::string& document = run.Params().front();
  Result<DosFile> file = run.Pc().Files().Open(document, OpenMode::Read);
  Result<std::uint64_t> size = file.ok() ? file.value.Size() : Failure<std::uint64_t>(file.error);
  if (!size.ok()) {
    run.Log("failed", document + ": " + ErrorText(size.error));
    return 1;
  }
  run.Log("opened", document + " (" + std::to_string(size.value) + " bytes)");
  return 0;
}

// A resident program: a window with its title that records every message
// and ends on a close request.
int StayResident(Standin& run, const std::string& title) {
  OwnedWindow window(run.MachineDir(), title);
  run.Log("window", title);
  SignalReady();
  while (std::optional<OwnedWindow::Received> received = window.Receive()) {
    const OwnedWindow::Message& m = received->Get();
    char text[80];
    std::snprintf(text, sizeof text, "0x%04X %" PRIu64 " %" PRId64, m.message, m.wParam, m.lParam);
    run.Log("message", text);
    if (m.message == kWmClose) {
      // Gone before the sender goes on, as a window destroyed on close is.
      window.Destroy();
      run.Log("closed", title);
      received->Reply(0);
      return 0;
    }
    received->Reply(0);
  }
  return 0;
}

}  // namespace nox::standin
