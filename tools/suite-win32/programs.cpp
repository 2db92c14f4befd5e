/*
 * Plays the suite's behaviours on Windows with Win32 file calls in place of the emulated machine's
 * file services. Each behaviour records its events through Log, which appends a tab-separated line
 * to the file named by NOXWALL_PROGRAMS_LOG, or else to NOXSUITE.LOG in the Windows directory.
 * Each returns the exit code that main logs and returns.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "suite_program.h"

namespace nox::suite {
namespace {

// "C:\" with "X" gives "C:\X", while "C:\NOX" gives "C:\NOX\X".
std::string Joined(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

// "C:\NOXWALL\TUVAR.EXE" gives "C:\NOXWALL" and "C:\TUVAR.EXE" gives "C:\", since its backslash
// sits at index 2. A path with no backslash comes back unchanged.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  if (slash == std::string::npos) return path;
  return slash == 2 ? path.substr(0, 3) : path.substr(0, slash);
}

std::string ErrorText(DWORD error) { return "error " + std::to_string(error); }

bool SameText(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

// CREATE_ALWAYS truncates an existing file. A close error is reported only when the write
// succeeded, so the first error wins.
DWORD WriteWhole(const std::string& path, const std::string& content) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  DWORD error = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr)
                    ? ERROR_SUCCESS
                    : GetLastError();
  if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
  return error;
}

}  // namespace

// n is 0 when the variable is unset or empty, and at least the buffer size when the value does not
// fit; both cases fall back to the Windows directory.
std::string LogPath() {
  char path[MAX_PATH] = "";
  const DWORD n = GetEnvironmentVariableA("NOXWALL_PROGRAMS_LOG", path, sizeof path);
  if (n > 0 && n < sizeof path) return path;
  GetWindowsDirectoryA(path, sizeof path);
  return Joined(path, "NOXSUITE.LOG");
}

void Log(const Run& run, std::string_view what, std::string_view details) {
  // Appends only, so that programs running at the same time keep whole lines.
  HANDLE file = CreateFileA(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string line(what);
  line += '\t' + run.program + '\t' + run.cwd + '\t';
  line += details;
  line += "\r\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

int RecordOnly(const Run&) { return 0; }

// TUVAR.EXE /SECURE: the vaccination leaves VACCINE.ATV in the root of the
// drive it vaccinated (the drive of its own directory) and in its own
// directory.
int Vaccinate(const Run& run) {
  bool secure = false;
  // /SECURE may appear anywhere among the parameters, in any case.
  for (const std::string& param : run.params) secure = secure || SameText(param, "/SECURE");
  if (!secure) return 0;
  const std::string dir = DirectoryOf(run.program);
  // The first three characters, such as "C:\", form the drive root.
  const std::string root = dir.substr(0, 3);
  std::vector<std::string> dirs = {root};
  // A program in the root gets a single file, since its directory equals the root.
  if (lstrcmpiA(dir.c_str(), root.c_str()) != 0) dirs.push_back(dir);
  for (const std::string& target : dirs) {
    const std::string file = Joined(target, "VACCINE.ATV");
    const DWORD error = WriteWhole(file, "NOXWALL vaccination data for " + target + "\r\n");
    // Stops at the first failure, so the root's file may already exist when the directory's file
    // fails.
    if (error != ERROR_SUCCESS) {
      Log(run, "failed", file + ": " + ErrorText(error));
      return 1;
    }
    Log(run, "wrote", file);
  }
  return 0;
}

// SYSCA SOURCE: TARGET: (default C: A:): the DOS system files the source
// drive has (IO.SYS, MSDOS.SYS) and the command interpreter named by
// COMSPEC go to the target's root, with their attributes.
int TransferSystem(const Run& run) {
  // Only the first character of each parameter counts, so "D:", "D" and "DATA" all name drive D.
  const char source = run.params.size() > 0 && !run.params[0].empty() ? run.params[0][0] : 'C';
  const char target = run.params.size() > 1 && !run.params[1].empty() ? run.params[1][0] : 'A';
  const std::string sourceRoot = std::string(1, source) + ":\\";
  const std::string targetRoot = std::string(1, target) + ":\\";

  std::vector<std::string> transferred;
  for (const char* name : {"IO.SYS", "MSDOS.SYS"}) {
    if (GetFileAttributesA((sourceRoot + name).c_str()) != INVALID_FILE_ATTRIBUTES) {
      transferred.push_back(sourceRoot + name);
    }
  }
  char interpreter[MAX_PATH] = "";
  const DWORD n = GetEnvironmentVariableA("COMSPEC", interpreter, sizeof interpreter);
  // Fails when COMSPEC is unset or longer than MAX_PATH.
  if (n == 0 || n >= sizeof interpreter) {
    Log(run, "failed", "COMSPEC names no command interpreter");
    return 1;
  }
  transferred.push_back(interpreter);

  for (const std::string& from : transferred) {
    // The target keeps only the last path component, so C:\DOS\COMMAND.COM goes to the target's
    // root as COMMAND.COM.
    const std::string to = targetRoot + from.substr(from.find_last_of('\\') + 1);
    // Clears attributes such as read-only on an existing target so that CopyFileA can overwrite
    // it. The call's failure, for example when there is no target yet, is ignored.
    SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) {
      Log(run, "failed", from + " -> " + to + ": " + ErrorText(GetLastError()));
      return 1;
    }
    Log(run, "copied", from + " -> " + to);
  }
  return 0;
}

// The word processor: opens the document it was given and ends.
int OpenDocument(const Run& run) {
  if (run.params.empty()) return 0;
  const std::string& document = run.params.front();
  WIN32_FILE_ATTRIBUTE_DATA data;
  // The size comes from the file's attribute data, so the document itself is never opened.
  if (!GetFileAttributesExA(document.c_str(), GetFileExInfoStandard, &data)) {
    Log(run, "failed", document + ": " + ErrorText(GetLastError()));
    return 1;
  }
  Log(run, "opened", document + " (" + std::to_string(data.nFileSizeLow) + " bytes)");
  return 0;
}

}  // namespace nox::suite
