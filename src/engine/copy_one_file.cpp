#include "engine/copy_one_file.h"

#include <cstdint>
#include <string>

#include "engine/copy_failure.h"
#include "engine/path_routines.h"
#include "platform/ansi_string.h"
#include "platform/dos_path.h"

namespace nox {

namespace {

constexpr const char* kCreateError =
    "Error creating this file!\r\nPlease make sure that this application is not being run and "
    "that the destination drive is not write-protected.";
constexpr const char* kReadError =
    "Error reading data!\r\nThe source diskette may be physically damaged.";
constexpr const char* kAbortOperation = "Do you really want to abort operation ?";
// Attributes that would keep an existing file from being replaced.
constexpr std::uint32_t kProtection = kAttrReadOnly | kAttrHidden | kAttrSystem;

bool IsSameFile(FileSystem& files, std::string_view a, std::string_view b) {
  const Result<std::string> fullA = files.FullPath(a);
  const Result<std::string> fullB = files.FullPath(b);
  return fullA.ok() && fullB.ok() && SameText(fullA.value, fullB.value);
}

Button AskAbortRetryIgnore(Session& session, const std::string& text) {
  return session.ui.ShowMessage(MessageKind::Error, session.ApplicationTitle, text,
                                {Button::Abort, Button::Retry, Button::Ignore});
}

// Yes ends the program here and now; No lets the caller give up the file.
void AskAbortOperation(Session& session) {
  if (AskYesNo(session, kAbortOperation)) session.ui.EndProgram();
}

// Moves the whole source into the destination; why the copy is incomplete
// (a read or a write failed, or fewer bytes arrived than the source holds),
// or nothing when it is whole.
std::string CopyBlocks(Session& session, DosFile& source, DosFile& dest) {
  auto& buffer = session.CopyBuffer;
  std::uint64_t total = 0;
  Win32Error readError = kErrorSuccess;
  Win32Error writeError = kErrorSuccess;
  std::size_t got = 0;
  do {
    const Result<std::size_t> read = source.Read(buffer.data(), buffer.size());
    got = read.ok() ? read.value : 0;
    if (!read.ok()) readError = read.error;
    total += got;
    if (got > 0) writeError = dest.Write(buffer.data(), got);
  } while (writeError == kErrorSuccess && got == buffer.size());
  if (writeError != kErrorSuccess) return WriteFailureCause(writeError);
  const Result<std::uint64_t> size = source.Size();
  if (!size.ok()) return "the size of the source cannot be taken (error " + std::to_string(size.error) + ")";
  if (size.value != total) return ReadFailureCause(total, size.value, readError);
  return {};
}

}  // namespace

bool CopyOneFile(Session& session, std::string_view sourcePath, std::string_view destPath) {
  FileSystem& files = session.machine.Files();
  std::string dest = Short(std::string(destPath));
  for (;;) {
    // One look at the destination tells whether it is a directory and
    // whether a protected file is in the way.
    Result<std::uint32_t> destAttributes = files.GetAttributes(dest);
    if (destAttributes.ok() && (destAttributes.value & kAttrDirectory) != 0) {
      dest = AddPathName(dest, FileNameOf(sourcePath));
      destAttributes = files.GetAttributes(dest);
    }
    // Creating the copy would empty a source that is the copy itself.
    if (IsSameFile(files, sourcePath, dest)) return true;
    Result<DosFile> source = files.Open(sourcePath, OpenMode::Read);

    // A source that cannot be opened is reported like one that cannot be
    // read; nothing has been done to the destination yet.
    if (!source.ok()) {
      ReportCopyFailure(session, sourcePath, dest, OpenFailureCause(sourcePath, source.error));
      const Button answer = AskAbortRetryIgnore(session, kReadError);
      if (answer == Button::Retry) continue;
      if (answer == Button::Abort) AskAbortOperation(session);
      return true;
    }
    const Result<FileTime> time = source.value.Time();

    if (destAttributes.ok() && (destAttributes.value & kProtection) != 0) {
      files.SetAttributes(dest, kAttrNormal);
    }
    Result<DosFile> target = files.Create(dest);
    if (!target.ok()) {
      const Button answer = AskAbortRetryIgnore(session, Short(dest + " - " + kCreateError));
      if (answer == Button::Retry) continue;
      if (answer == Button::Ignore) return false;
      if (answer == Button::Abort) AskAbortOperation(session);
      return true;
    }

    // A write that fails (a full or write-protected diskette) leaves an
    // incomplete copy and is reported as such.
    std::string cause = CopyBlocks(session, source.value, target.value);
    if (time.ok()) target.value.SetTime(time.value);
    const Win32Error closed = target.value.Close();
    if (cause.empty() && closed != kErrorSuccess) cause = WriteFailureCause(closed);
    source.value.Close();
    if (cause.empty()) return true;
    ReportCopyFailure(session, sourcePath, dest, cause);

    const Button answer = AskAbortRetryIgnore(session, kReadError);
    if (answer == Button::Retry) continue;
    if (answer == Button::Ignore) files.Delete(dest);
    if (answer == Button::Abort) AskAbortOperation(session);
    return true;
  }
}

}  // namespace nox
