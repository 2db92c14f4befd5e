// Any bytes as a stored configuration file: reading never fails hard, the
// setup program's reader on a machine agrees with the in-memory decoding,
// and a file that is accepted comes back unchanged through writing and
// reading.

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "session/journal.h"
#include "config/config_defaults.h"
#include "config/config_file.h"
#include "config/config_format.h"
#include "session/session.h"
#include "platform/emulated/machine/emulated_machine.h"
#include "platform/emulated/machine/machine_builder.h"

namespace {

namespace fs = std::filesystem;

// Reading a configuration file never asks the user anything.
class NoUser : public nox::UserInterface {
 public:
  // Any message box aborts, so the fuzzer reports an input on which reading made the program ask
  // the user.
  nox::Button ShowMessage(nox::MessageKind, const std::string&, const std::string&,
                          const std::vector<nox::Button>&) override {
    std::abort();
  }
  void ProcessEvents() override {}
  void WaitForEvents(nox::WaitHandle) override {}
  void Watch(nox::WaitHandle, std::function<void()>) override {}
  void Unwatch(nox::WaitHandle) override {}
  [[noreturn]] void EndProgram() override { std::abort(); }
};

struct Bench {
  Bench() {
    std::string templ = (fs::temp_directory_path() / "nox-fuzz-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) std::abort();
    root = templ;
    dir = root / "machine";
    nox::CreateMachine(dir, {});
    machine = std::make_unique<nox::EmulatedMachine>(dir);
    session = std::make_unique<nox::Session>(*machine, ui, journal);
    session->SetupDir = "C:\\DIST\\";
    fs::create_directories(dir / "drive_c" / "DIST");
  }

  ~Bench() {
    // The session goes before the machine it was built on, the reverse of the order of
    // construction.
    session.reset();
    machine.reset();
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root, ec);
  }

  fs::path root;
  fs::path dir;
  NoUser ui;
  nox::Journal journal;
  std::unique_ptr<nox::EmulatedMachine> machine;
  std::unique_ptr<nox::Session> session;
};

// Compares bytes from offset 2 up to size; the first two bytes of a record are left out of every
// comparison here.
bool SameFrom2(const nox::ConfigRecord& a, const nox::ConfigRecord& b, std::size_t size) {
  return std::equal(a.bytes.begin() + 2, a.bytes.begin() + static_cast<long>(size), b.bytes.begin() + 2);
}

// decoded and read start as copies of the same fresh record of size bytes, so any difference after
// reading comes from the two readers.
void Check(Bench& bench, std::span<const std::uint8_t> stored, std::size_t size) {
  nox::ConfigRecord decoded = nox::NewConfigRecord(size);
  nox::ConfigRecord read = decoded;
  const bool accepted = nox::DecodeConfigFile(stored, decoded, size);
  // The check requires ReadConfigFile to fill an empty report path with the setup directory; the
  // in-memory decoding gets the same fill so that the two records can agree.
  if (decoded.String(nox::kOffReportPath).empty()) {
    decoded.SetString(nox::kOffReportPath, bench.session->SetupDir);
  }
  // The reader on the machine must accept exactly the inputs the in-memory decoding accepts.
  if (nox::ReadConfigFile(*bench.session, "C:\\DIST\\FUZZ.CFG", read, size) != accepted) std::abort();
  if (!SameFrom2(decoded, read, size)) std::abort();
  if (!accepted) return;

  // Only an accepted file must survive encoding and decoding again with the same bytes.
  nox::ConfigRecord back;
  if (!nox::DecodeConfigFile(nox::EncodeConfigFile(read, size), back, size)) std::abort();
  if (!SameFrom2(read, back, size)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made on the first input and kept for the whole run, so the machine is built once and removed
  // at exit.
  static Bench bench;
  {
    // trunc drops the previous input's bytes, and the closing scope flushes the file before
    // ReadConfigFile opens it.
    std::ofstream out(bench.dir / "drive_c" / "DIST" / "FUZZ.CFG", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::span<const std::uint8_t> stored(data, size);
  // The same bytes are checked against both record sizes.
  Check(bench, stored, nox::kInstallCfgSize);
  Check(bench, stored, nox::kOptionsCfgSize);
  return 0;
}
