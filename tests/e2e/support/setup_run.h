#pragma once

// A test that runs the setup program on a machine of its own: the machine in
// a temporary directory, the run under a script, read back from its journal,
// the machine's files and its registry.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "demo/demo_distribution.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"
#include "platform/emulated/registry/emulated_registry.h"
#include "platform/text_file.h"
#include "setup_process.h"

namespace nox::e2e {

// The Typical installation of the demo (share/demo.script): agree, Typical
// straight to the confirmation page, install, the rescue diskette from the
// blank one in A:, and Exit on the final page.
inline const std::string kTypicalScript =
    "click AgreeBut\n"
    "click Forward_But\n"
    "click Forward_But\n"
    "click Rescue_Ready\n"
    "click Exit_But\n";

class SetupRun : public ::testing::Test {
 protected:
  // machinePathLength: the machine directory's path has at least that many
  // characters (0: as short as it comes).
  explicit SetupRun(std::size_t machinePathLength = 0) {
    std::string pattern = (fs::temp_directory_path() / "nox-setup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    root = temp = pattern;
    while ((temp / "machine").string().size() < machinePathLength) temp /= std::string(50, 'd');
    fs::create_directories(temp);
  }
  // Program Manager outlives the setup program, as on Windows: the peer of
  // the test's machine, or of the demo machine a run made, is ended here.
  ~SetupRun() override {
    for (const fs::path& machine : {temp / "machine", temp / "data/noxwall/demo-machine"}) {
      if (fs::exists(machine / "machine.ini")) Tool("noxwall-machine", {"progman", machine.string(), "stop"});
    }
    fs::remove_all(root);
  }

  // A demo machine, as `noxwall-machine create --demo` makes it.
  void MakeMachine(MachineOptions options = {}) {
    if (!options.cdrom) options.cdrom = DemoDistribution();
    CreateMachine(temp / "machine", options);
    EmulatedMachine machine(temp / "machine");
    AddDemoWordProcessor(machine);
  }

  std::string MachineDir() const { return (temp / "machine").string(); }

  // Runs the setup program on the test's machine under a script; the
  // program's own command line follows the host options.
  ProcessResult Setup(const std::string& script, std::vector<std::string> extra = {}) {
    std::ofstream(temp / "run.script") << script;
    std::vector<std::string> args = {"--machine", MachineDir(), "--script", (temp / "run.script").string(),
                                     "--journal", (temp / "journal.jsonl").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Program(args);
  }

  ProcessResult Program(const std::vector<std::string>& args, std::map<std::string, const char*> env = {}) {
    // The bundled demo machine of a run without --machine goes here.
    dataHome = (temp / "data").string();
    env.try_emplace("XDG_DATA_HOME", dataHome.c_str());
    return RunProcess(BuildDir() / "bin" / setupProgram, args, env, temp);
  }

  // One of the other built tools (noxwall-machine, noxwall-cfg).
  ProcessResult Tool(const std::string& tool, const std::vector<std::string>& args) {
    return RunProcess(BuildDir() / "bin" / tool, args, {}, temp);
  }

  std::vector<JournalEntry> Journal() { return ReadJournal(temp / "journal.jsonl"); }

  // The entries of one event, in order.
  std::vector<JournalEntry> Events(const std::string& name) {
    std::vector<JournalEntry> found;
    for (const JournalEntry& entry : Journal()) {
      if (entry.at("event") == name) found.push_back(entry);
    }
    return found;
  }

  // One field of each entry of an event, in order.
  std::vector<std::string> Field(const std::string& event, const std::string& field) {
    std::vector<std::string> values;
    for (const JournalEntry& entry : Events(event)) values.push_back(entry.count(field) ? entry.at(field) : "");
    return values;
  }

  // Each program started, as "FILE PARAMS".
  std::vector<std::string> Runs() {
    std::vector<std::string> runs;
    for (const JournalEntry& run : Events("run")) runs.push_back(run.at("file") + " " + run.at("params"));
    return runs;
  }

  void ExpectExitLast(int code) {
    auto journal = Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back().at("event"), "exit");
    EXPECT_EQ(journal.back().at("code"), std::to_string(code));
  }

  fs::path Host(const std::string& relative) { return temp / "machine" / relative; }

  // A file of the machine by its DOS path, as the program sees it.
  std::optional<std::string> DosFile(const std::string& path) {
    EmulatedMachine machine(temp / "machine");
    Result<std::string> bytes = ReadWholeFile(machine.Files(), path);
    if (!bytes.ok()) return std::nullopt;
    return bytes.value;
  }

  std::optional<std::uint32_t> DosAttributes(const std::string& path) {
    EmulatedMachine machine(temp / "machine");
    Result<std::uint32_t> attributes = machine.Files().GetAttributes(path);
    if (!attributes.ok()) return std::nullopt;
    return attributes.value;
  }

  // A string value of the machine's registry; nothing when absent.
  std::optional<std::string> Reg(RegRoot root, const std::string& key, const std::string& name) {
    EmulatedMachine machine(temp / "machine");
    Result<RegValue> value = machine.Reg().GetValue(root, key, name);
    if (!value.ok()) return std::nullopt;
    return value.value.Text();
  }

  // Every value of a key, each as "sz:TEXT" or "dword:NUMBER".
  std::map<std::string, std::string> RegValues(RegRoot root, const std::string& key) {
    EmulatedMachine machine(temp / "machine");
    std::map<std::string, std::string> values;
    for (const std::string& name : machine.Reg().ValueNames(root, key)) {
      RegValue value = machine.Reg().GetValue(root, key, name).value;
      if (value.type == kRegDword && value.data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(value.data[i]);
        values[name] = "dword:" + std::to_string(number);
      } else {
        values[name] = "sz:" + value.Text();
      }
    }
    return values;
  }

  bool RegKeyExists(RegRoot root, const std::string& key) {
    EmulatedMachine machine(temp / "machine");
    return machine.Reg().KeyExists(root, key);
  }

  // Program Manager carries out commands after the setup program has sent
  // them; its log, once it holds the text (or after ten seconds).
  std::string ProgmanLogOnce(const std::string& text) {
    std::string log;
    for (int i = 0; i < 200; ++i) {
      log = Slurp(Host("logs/progman.log"));
      if (log.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return log;
  }

  // The files a directory of the machine holds, by host name.
  std::map<std::string, std::string> FilesIn(const std::string& dir) {
    std::map<std::string, std::string> files;
    EmulatedMachine machine(temp / "machine");
    Result<fs::path> host = machine.Files().HostPath(dir);
    if (!host.ok() || !fs::is_directory(host.value)) return files;
    for (const auto& entry : fs::directory_iterator(host.value)) {
      if (entry.is_regular_file()) files[entry.path().filename().string()] = Slurp(entry.path());
    }
    return files;
  }

  std::string setupProgram = "noxwall-setup";  // the program Setup and Program run
  fs::path root;  // what the test made, removed at its end
  fs::path temp;  // the test's directory in it
  std::string dataHome;
};

}  // namespace nox::e2e
