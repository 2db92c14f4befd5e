/*
 * Edits the registry for the product: it adds the Run value for the resident loader, deletes what
 * the earlier version left, and restores document commands that the earlier macro protection had
 * diverted. Failed steps are skipped rather than reported. The document repair reads each class
 * name from the extension key's default value and walks every combination of verb and command
 * under that class.
 */
#include "integration/registry_entries.h"

#include <array>
#include <optional>
#include <string_view>

#include "engine/path_routines.h"
#include "integration/registry_routines.h"

namespace nox {
namespace {

constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Deleted under HKEY_LOCAL_MACHINE. Keys that are already missing are no error.
constexpr std::array<const char*, 2> kOldVersionKeys = {
    "SOFTWARE\\KORVANE\\Tu-Var",
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tu-Var",
};
// Names of values under the Run key.
constexpr std::array<const char*, 2> kOldRunValues = {"Tu-Var", "Da-Vevar"};

constexpr std::array<const char*, 2> kDocumentExtensions = {".DOC", ".DOT"};
constexpr std::array<const char*, 2> kDocumentVerbs = {"\\shell\\open", "\\shell\\new"};
// Two extensions times two verbs times two commands gives at most eight commands restored.
constexpr std::array<const char*, 2> kDivertedCommands = {"command", "DdeExec"};

// Every read here goes through a buffer of 512 bytes: a longer value,
// its terminating zero included, cannot be read.
constexpr std::size_t kValueBuffer = 512;

// Reads the default value of a key under HKEY_CLASSES_ROOT. It returns nothing when the read
// fails, when the data is longer than kValueBuffer, or when the type is neither REG_SZ nor
// REG_EXPAND_SZ.
std::optional<std::string> ReadDefaultString(Registry& registry, const std::string& key) {
  auto value = registry.GetValue(RegRoot::ClassesRoot, key, "");
  if (!value.ok() || value.value.data.size() > kValueBuffer) return std::nullopt;
  if (value.value.type != kRegSz && value.value.type != kRegExpandSz) return std::nullopt;
  return value.value.Text();
}

void RestoreDivertedCommand(Registry& registry, const std::string& verbKey, const char* command) {
  const std::string commandKey = verbKey + "\\" + command;
  // For example, with verbKey "Cls\shell\open" and command "command", the saved text is read from
  // "Cls\shell\open\command\AvmOld".
  auto saved = ReadDefaultString(registry, commandKey + "\\AvmOld");
  if (!saved) return;
  // The command key is created when missing. The AvmOld subkey is left in place after the restore.
  if (registry.CreateKey(RegRoot::ClassesRoot, commandKey) != kErrorSuccess) return;
  IgnoreError(registry.SetValue(RegRoot::ClassesRoot, commandKey, "", RegValue::String(*saved)));
}

}  // namespace

void AddRunEntry(Registry& registry, const std::string& targetDir) {
  // The value's data is the loader's full path in the target directory.
  WriteRegString(registry, RegRoot::LocalMachine, kRunKey, "NOXWALL",
                 AddPathName(targetDir, "AVLOAD32.EXE"));
}

void RemoveOldVersionEntries(Registry& registry) {
  for (const char* key : kOldVersionKeys) IgnoreError(registry.DeleteKey(RegRoot::LocalMachine, key));
  // Without the Run key, the value deletions are skipped.
  if (!registry.KeyExists(RegRoot::LocalMachine, kRunKey)) return;
  for (const char* name : kOldRunValues) IgnoreError(registry.DeleteValue(RegRoot::LocalMachine, kRunKey, name));
}

void RepairDocumentAssociations(Registry& registry, FileSystem& files) {
  // Deleted before any registry work. A missing file is ignored.
  IgnoreError(files.Delete("C:\\ZAZUZUD.ATV"));
  for (const char* extension : kDocumentExtensions) {
    if (!registry.KeyExists(RegRoot::ClassesRoot, extension)) continue;
    // The extension's default value names the document class whose verbs are repaired. An
    // extension without a readable name is skipped.
    auto documentClass = ReadDefaultString(registry, extension);
    if (!documentClass) continue;
    for (const char* verb : kDocumentVerbs) {
      const std::string verbKey = *documentClass + verb;
      if (!registry.KeyExists(RegRoot::ClassesRoot, verbKey)) continue;
      for (const char* command : kDivertedCommands) {
        RestoreDivertedCommand(registry, verbKey, command);
      }
    }
  }
}

}  // namespace nox
