#include "engine/copy_one_file.h"

#include <cstdint>
#include <string>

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

// Moves the whole source into the destination; false when a read or a
// write failed or fewer bytes arrived than the source holds.
bool CopyBlocks(Session& session, DosFile& source, DosFile& dest) {
  auto& buffer = session.CopyBuffer;
  std::uint64_t total = 0;
  bool written = true;
  std::size_t got = 0;
  do {
    const Result<std::size_t> read = source.Read(buffer.data(), buffer.size());
    got = read.ok() ? read.value : 0;
    total += got;
    if (got > 0 && dest.Write(buffer.data(), got) != kErrorSuccess) written = false;
  } while (written && got == buffer.size());
  const Result<std::uint64_t> size = source.Size();
  return written && size.ok() && size.value == total;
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
      const Button answer = AskAbortRetryIgnore(session, kReadError);
      if (answer == Button::Retry) continue;
      if (answer == Button::Abort) AskAbortOperation(session);
      return true;
    }
    const Result<FileTime> time = source.value.Time();

    if (destAttributes.ok() && (destAttributes.value & kProtection) != 0) {
      IgnoreError(files.SetAttributes(dest, kAttrNormal));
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
    bool complete = CopyBlocks(session, source.value, target.value);
    if (time.ok()) IgnoreError(target.value.SetTime(time.value));
    if (target.value.Close() != kErrorSuccess) complete = false;
    IgnoreError(source.value.Close());
    if (complete) return true;

    const Button answer = AskAbortRetryIgnore(session, kReadError);
    if (answer == Button::Retry) continue;
    if (answer == Button::Ignore) IgnoreError(files.Delete(dest));
    if (answer == Button::Abort) AskAbortOperation(session);
    return true;
  }
}

}  // namespace nox
