/*
 * Copies the distribution through a DistributionCopy that lives for one call. Run loops over three
 * steps: wait until DISK.ID names the expected diskette, copy every listed file of the source
 * directory, then step the diskette number. The diskette count is read again from each DISK.ID.
 * Without diskette prompts, one pass copies the directory as it stands. Afterwards the
 * Administrator's Toolkit disk is requested when the options carry its flag. Each file counts as
 * copied only if its destination exists, and otherwise the user may retry it.
 */
#include "engine/copy_distribution.h"

#include <cstdint>
#include <string>

#include "config/config_record.h"
#include "engine/copy_one_file.h"
#include "engine/copy_prompts.h"
#include "engine/disk_id.h"
#include "engine/package_files.h"
#include "engine/path_routines.h"
#include "engine/source_dir.h"
#include "platform/ansi_string.h"
#include "engine/install_view.h"
#include "session/session.h"

namespace nox {

namespace {

// Lists files of every attribute; CopyDiskette drops directories and volume labels itself.
constexpr std::uint32_t kListAll = kAttrAnyFile;

class DistributionCopy {
 public:
  // Members are initialised in declaration order, which puts session_ before files_ and files_
  // before source_, as each of these needs the one before it.
  DistributionCopy(Session& session, InstallView& view, const std::string& sourceDir, const std::string& destDir)
      : view_(view),
        session_(session),
        files_(session_.machine.Files()),
        sourceDir_(sourceDir),
        destDir_(destDir),
        source_(files_, sourceDir) {}

  void Run() {
    view_.ShowFileProgress();
    int count = 1;
    // With NoDiskettePrompts, count stays 1 and the loop runs exactly once.
    do {
      if (!session_.NoDiskettePrompts) {
        WaitForDiskette();
        // The count is taken again from each diskette's DISK.ID.
        count = diskId_.DisketteCount();
      }
      CopyDiskette();
      NextDiskette();
    } while (diskette_ <= count);
    // The toolkit is requested only in diskette mode and only when the effective options carry the
    // Administrator's Toolkit flag.
    if (!session_.NoDiskettePrompts &&
        (session_.Config.EffectiveOptions.Flags & kFlagAdminToolkit) != 0) {
      CopyToolkit();
    }
    view_.HideFileProgress();
  }

 private:
  // Until DISK.ID names the diskette expected; the first is asked for only
  // when the drive holds another one.
  void WaitForDiskette() {
    // For the first diskette the drive is read before any prompt, so a diskette already in place
    // is accepted without asking.
    bool ask = diskette_ > 1;
    for (;;) {
      if (ask) AskForDiskette();
      ask = true;
      // A DISK.ID that cannot be read, or that names another diskette, leads to another prompt.
      if (diskId_.Read(files_, AddPathName(sourceDir_, "DISK.ID")) &&
          diskId_.Names(static_cast<std::uint8_t>(diskette_))) {
        return;
      }
    }
  }

  // Only OK lets the installation go on; Abort asks the abort question
  // first, closing the box asks again.
  void AskForDiskette() {
    const std::string text = "Please insert diskette #" + std::to_string(diskette_);
    for (;;) {
      const Button answer = session_.ui.ShowMessage(MessageKind::Information,
                                                    session_.ApplicationTitle, text,
                                                    {Button::Ok, Button::Abort});
      if (answer == Button::Ok) return;
      // After Abort_ButClick returns, the prompt is shown again.
      if (answer == Button::Abort) view_.Abort_ButClick();
    }
  }

  void CopyToolkit() {
    const std::string marker = AddPathName(sourceDir_, "AVADMIN.EXE");
    // The loop ends as soon as AVADMIN.EXE is in the source directory, so nothing is asked when it
    // is already there. OK or closing the box copies the current source and looks again. Abort
    // calls Abort_ButClick and asks again without copying.
    while (!files_.FileExists(marker)) {
      const Button answer = session_.ui.ShowMessage(
          MessageKind::Confirmation, session_.ApplicationTitle,
          "Please insert the Administrator's Toolkit disk", {Button::Ok, Button::Abort});
      if (answer == Button::Abort) {
        view_.Abort_ButClick();
        continue;
      }
      CopyDiskette();
      NextDiskette();
    }
  }

  void NextDiskette() {
    ++diskette_;
    view_.SetDebugLabel("A0/" + std::to_string(diskette_));
  }

  // Copies every file of the source directory as the listing gives them.
  void CopyDiskette() {
    Result<DirSearch> search = files_.FindFirst(source_.Name("*.*"), kListAll);
    // A listing that cannot be started copies nothing and shows no message.
    if (!search.ok()) return;
    do {
      view_.SetDebugLabel("A0");
      const FindData& entry = search.value.Current();
      // In a do-while, continue jumps to the condition, so Next() still moves past skipped
      // entries.
      if ((entry.attributes & (kAttrDirectory | kAttrVolumeLabel)) != 0) continue;
      if (IsSkippedFile(entry.name)) continue;
      CopyEntry(entry.name);
    } while (search.value.Next() == kErrorSuccess);
  }

  void CopyEntry(const std::string& name) {
    // InstalledName works on the whole path because it changes only the final character.
    const std::string dest = InstalledName(AddPathName(destDir_, name));
    const std::string src = AddPathName(sourceDir_, name);
    for (;;) {
      // Progress is copied_ out of the file total read from DISK.ID.
      view_.SetFileProgress(copied_, diskId_.FileTotal());
      view_.ShowStatus(Short("Copying NOXWALL files to " + destDir_ + ":" + "\r\n" + name));
      view_.SetDebugLabel("A1");
      CopyOneFile(session_, src, dest);
      ++copied_;
      view_.SetDebugLabel("A2");
      // Success is judged only by the destination existing afterwards, not by CopyOneFile's
      // result.
      if (files_.FileExists(dest)) return;
      const Button answer = AskAbortRetryIgnore(session_, view_, CouldNotBeCreated(dest));
      // Retry and Abort both copy again; Ignore or closing the box leaves the file out.
      if (answer != Button::Retry && answer != Button::Abort) return;
    }
  }

  InstallView& view_;
  Session& session_;
  FileSystem& files_;
  const std::string sourceDir_;
  const std::string destDir_;
  const SourceDir source_;
  DiskId diskId_;
  // The diskette wanted next. Wider than a byte so that a set of 255
  // diskettes ends after the last instead of starting over.
  int diskette_ = 1;
  // Counts copy attempts across all diskettes for the progress bar.
  std::uint8_t copied_ = 0;
};

}  // namespace

void CopyDistribution(Session& session, InstallView& view, const std::string& sourceDir, const std::string& destDir) {
  DistributionCopy(session, view, sourceDir, destDir).Run();
}

}  // namespace nox
