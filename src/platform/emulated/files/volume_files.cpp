/*
 * Writes the label and serial files that Wine reads at a medium's root, each through
 * WriteFileDurably, and turns any write error into a MachineError. The serial file is written only
 * when absent, so a medium keeps its number when it is relabelled.
 */
#include "platform/emulated/files/volume_files.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "platform/ansi_string.h"
#include "platform/emulated/files/durable_file.h"
#include "platform/emulated/machine/emulated_machine.h"

namespace nox {
namespace {

// A serial number as a format would give one: different for every medium.
std::string FreshSerial() {
  std::random_device entropy;
  const auto now = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // Mixes a random_device draw with both halves of the clock count, then prints the result as
  // eight lower-case hex digits and a newline.
  const std::uint32_t serial = static_cast<std::uint32_t>(entropy()) ^ static_cast<std::uint32_t>(now ^ (now >> 32));
  char text[16];
  std::snprintf(text, sizeof text, "%08x\n", serial);
  return text;
}

void Write(const std::filesystem::path& file, const std::string& text) {
  FileStamp written;
  if (Win32Error error = WriteFileDurably(file, {std::string_view(text)}, written)) {
    throw MachineError("cannot write " + file.string() + " (error " + std::to_string(error) + ")");
  }
}

}  // namespace

void WriteWineVolumeFiles(const std::filesystem::path& root, std::string_view label) {
  Write(root / kWineLabelFile, Utf8FromAnsi(label) + "\n");
  std::error_code ec;
  if (!std::filesystem::exists(root / kWineSerialFile, ec)) Write(root / kWineSerialFile, FreshSerial());
}

}  // namespace nox
