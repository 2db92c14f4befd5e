/*
 * Turns the ways a copy can fail into readable causes, and reports them to standard error and the
 * session journal alongside the terse message boxes.
 */
#include "engine/copy_failure.h"

#include <cstdio>

#include "platform/ansi_string.h"
#include "platform/dos_path.h"

namespace nox {

namespace {

std::string ErrorText(Win32Error error) { return "error " + std::to_string(error); }

}  // namespace

std::string OpenFailureCause(std::string_view source, Win32Error error) {
  // Checked first: a path of kShortStringMax characters or more was cut when it was stored,
  // whatever error followed.
  if (source.size() >= kShortStringMax) {
    return "its DOS path is longer than " + std::to_string(kShortStringMax) +
           " characters and was cut (" + ErrorText(error) + ")";
  }
  // A '?' in the file name is taken as a character the listing could not carry, but only together
  // with the invalid-name error.
  if (error == kErrorInvalidName && FileNameOf(source).find('?') != std::string_view::npos) {
    return "its name holds characters that Windows-1252 cannot hold or a DOS name may not "
           "contain (" + ErrorText(error) + ")";
  }
  return "it cannot be opened (" + ErrorText(error) + ")";
}

std::string ReadFailureCause(std::uint64_t copied, std::uint64_t size, Win32Error error) {
  // For 4096 copied of 10000 bytes with no error, the text is "reading stopped after 4096 of 10000
  // bytes".
  std::string cause = "reading stopped after " + std::to_string(copied) + " of " +
                      std::to_string(size) + " bytes";
  if (error != kErrorSuccess) cause += " (" + ErrorText(error) + ")";
  return cause;
}

std::string WriteFailureCause(Win32Error error) {
  return "the destination refused the bytes (" + ErrorText(error) + ")";
}

void ReportCopyFailure(Session& session, std::string_view source, std::string_view dest,
                       const std::string& cause) {
  // Paths are converted to UTF-8 for standard error, while the journal receives them as given.
  std::fprintf(stderr, "noxwall-setup: %s cannot be copied to %s: %s\n",
               Utf8FromAnsi(source).c_str(), Utf8FromAnsi(dest).c_str(), cause.c_str());
  session.journal.Event("copy", {{"source", std::string(source)},
                                 {"dest", std::string(dest)},
                                 {"cause", cause}});
}

}  // namespace nox
