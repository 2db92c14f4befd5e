/*
 * Carries out DOS file and directory operations on the host. Each one locates the DOS path,
 * refuses roots, blocked and missing entries, then checks configured faults and writability before
 * the host call. Each failure becomes a Win32 error, and errno is mapped through LastError.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/ansi_string.h"
#include "platform/dos_attributes.h"
#include "platform/file_system_impl.h"

namespace nox {
namespace {

Win32Error LastError() { return ErrorFromErrno(errno); }

// An existing file or directory that is not a drive root: kErrorSuccess or
// why the operation cannot touch it.
Win32Error ExistingEntry(const Located& at) {
  // Blocked entries and roots are refused before existence is checked, so they never report
  // not-found.
  if (at.blocked || at.IsRoot()) return kErrorAccessDenied;
  return at.exists ? kErrorSuccess : kErrorFileNotFound;
}

bool IsReadOnlyFile(const Located& at) {
  // Directories never count as read-only here, so the attribute never stops renaming or removing
  // them.
  return !at.IsDir() && (ReadDosAttributes(at.host, at.st) & kAttrReadOnly) != 0;
}

// Flushes a host file or directory to the disk.
Win32Error SyncHost(const std::string& host, int flags) {
  // Read-only access is enough for fsync, and callers add O_DIRECTORY to flush a directory.
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return LastError();
  const bool synced = fsync(fd) == 0;
  const Win32Error error = synced ? kErrorSuccess : LastError();
  // The descriptor is closed whether or not the flush worked.
  close(fd);
  return error;
}

}  // namespace

Result<std::uint32_t> FileSystem::GetAttributes(std::string_view path) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return Failure<std::uint32_t>(at.error);
  // Roots are answered here because ExistingEntry would refuse them.
  if (at.value.IsRoot()) return Success(kAttrDirectory);
  if (Win32Error e = ExistingEntry(at.value)) return Failure<std::uint32_t>(e);
  return Success(ReadDosAttributes(at.value.host, at.value.st));
}

Win32Error FileSystem::SetAttributes(std::string_view path, std::uint32_t attributes) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return at.error;
  if (Win32Error e = ExistingEntry(at.value)) return e;
  // The fault comes after the existence check, so a missing file still reports not-found.
  if (auto fault = impl_->FaultOf(at.value.dos, "attributes-fails")) return *fault;
  if (Win32Error e = impl_->CheckWritable(at.value.dos)) return e;
  return WriteDosAttributes(at.value.host, at.value.st, attributes, impl_->umask);
}

Win32Error FileSystem::Delete(std::string_view path) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return at.error;
  if (Win32Error e = ExistingEntry(at.value)) return e;
  // Directories go through RemoveDir instead.
  if (at.value.IsDir()) return kErrorAccessDenied;
  if (auto fault = impl_->FaultOf(at.value.dos, "delete-fails")) return *fault;
  if (Win32Error e = impl_->CheckWritable(at.value.dos)) return e;
  if (IsReadOnlyFile(at.value)) return kErrorAccessDenied;
  return unlink(at.value.host.c_str()) == 0 ? kErrorSuccess : LastError();
}

Win32Error FileSystem::Rename(std::string_view from, std::string_view to) {
  auto source = impl_->Locate(from);
  if (!source.ok()) return source.error;
  if (Win32Error e = ExistingEntry(source.value)) return e;
  if (auto fault = impl_->FaultOf(source.value.dos, "rename-fails")) return *fault;
  // The target keeps its typed spelling in typed.value, which is what a pure change of letter case
  // needs below.
  auto typed = impl_->AbsoluteOf(to);
  if (!typed.ok()) return typed.error;
  auto target = impl_->LocateAt(typed.value);
  if (!target.ok()) return target.error;
  const Located& src = source.value;
  const Located& dst = target.value;
  if (dst.IsRoot()) return kErrorAccessDenied;
  // Both ends must share drive and host root, because the host rename cannot cross them.
  if (!src.dos.SameRoot(dst.dos) || src.root != dst.root) return kErrorNotSameDevice;
  if (Win32Error e = impl_->CheckWritable(src.dos)) return e;
  if (IsReadOnlyFile(src)) return kErrorAccessDenied;
  // A new spelling of the same name is no clash.
  const bool sameEntry = dst.parent == src.parent && SameText(dst.dos.parts.back(), src.dos.parts.back());
  if ((dst.exists || dst.blocked) && !sameEntry) return kErrorAlreadyExists;
  if (src.IsDir() && impl_->HoldsCurrentDir(src, false)) return kErrorAccessDenied;
  const std::string dstHost =
      sameEntry ? JoinHost(dst.parent, Utf8FromAnsi(typed.value.parts.back())) : dst.host;
  if (dstHost == src.host) return kErrorSuccess;
  // Moving a directory into itself is refused. The appended "/" keeps "/x/A" from matching a
  // sibling "/x/AB".
  if (src.IsDir() && dstHost.compare(0, src.host.size() + 1, src.host + "/") == 0) {
    return kErrorAccessDenied;
  }
  // RENAME_NOREPLACE keeps an entry that appeared since the checks from being overwritten.
  if (renameat2(AT_FDCWD, src.host.c_str(), AT_FDCWD, dstHost.c_str(), RENAME_NOREPLACE) != 0) {
    return errno == EINVAL ? kErrorAccessDenied : LastError();
  }
  return kErrorSuccess;
}

Win32Error FileSystem::RenameReplacing(std::string_view from, std::string_view to) {
  auto source = impl_->Locate(from);
  if (!source.ok()) return source.error;
  if (Win32Error e = ExistingEntry(source.value)) return e;
  if (source.value.IsDir()) return kErrorAccessDenied;
  if (auto fault = impl_->FaultOf(source.value.dos, "rename-fails")) return *fault;
  // Unlike Rename, the target is located as it exists, so its spelling is kept.
  auto target = impl_->Locate(to);
  if (!target.ok()) return target.error;
  const Located& src = source.value;
  const Located& dst = target.value;
  if (dst.IsRoot() || dst.blocked || dst.IsDir()) return kErrorAccessDenied;
  if (!src.dos.SameRoot(dst.dos) || src.root != dst.root) return kErrorNotSameDevice;
  if (Win32Error e = impl_->CheckWritable(src.dos)) return e;
  if (IsReadOnlyFile(src)) return kErrorAccessDenied;
  // Replacing an existing file is subject to the same fault and read-only checks as deleting it.
  if (dst.exists) {
    if (auto fault = impl_->FaultOf(dst.dos, "delete-fails")) return *fault;
    if (IsReadOnlyFile(dst)) return kErrorAccessDenied;
  }
  // An existing file keeps the spelling of its name.
  if (dst.host == src.host) return kErrorSuccess;
  // The content is on the disk before it takes the name, so that no power
  // cut can leave the name on a file that was never written.
  if (Win32Error e = SyncHost(src.host, 0)) return e;
  // The host rename swaps the target out in one step.
  if (rename(src.host.c_str(), dst.host.c_str()) != 0) return LastError();
  // The file has its new name now: a directory that cannot be flushed (some
  // file systems refuse) does not make the move a failure.
  SyncHost(dst.parent, O_DIRECTORY);
  return kErrorSuccess;
}

Win32Error FileSystem::MakeDir(std::string_view path) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return at.error;
  // A blocked name counts as taken, like an existing one.
  if (at.value.IsRoot() || at.value.exists || at.value.blocked) return kErrorAlreadyExists;
  if (Win32Error e = impl_->CheckWritable(at.value.dos)) return e;
  // The process umask trims the mode 0777.
  return mkdir(at.value.host.c_str(), 0777) == 0 ? kErrorSuccess : LastError();
}

Win32Error FileSystem::RemoveDir(std::string_view path) {
  auto at = impl_->Locate(path);
  if (!at.ok()) return at.error;
  if (Win32Error e = ExistingEntry(at.value)) return e;
  // An entry that is not a directory gets kErrorDirectory, not access-denied.
  if (!at.value.IsDir()) return kErrorDirectory;
  if (Win32Error e = impl_->CheckWritable(at.value.dos)) return e;
  // A directory that HoldsCurrentDir reports as in use stays, with its own error.
  if (impl_->HoldsCurrentDir(at.value, true)) return kErrorCurrentDirectory;
  return rmdir(at.value.host.c_str()) == 0 ? kErrorSuccess : LastError();
}

}  // namespace nox
