// The two command-line tools, run as a user runs them.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/emulated/registry/emulated_registry.h"

namespace {

namespace fs = std::filesystem;

// Outcome of one tool run: the exit code, or -1 when the shell did not exit normally (for example
// when a signal ended it); stdout as captured from the pipe; and stderr as read back from a file.
struct ToolRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Tool binaries live under <build>/bin. The build directory comes from NOX_BUILD_DIR and falls
// back to the relative "build/dev", so without the variable the tests must run from the directory
// that contains it.
fs::path Bin(const char* tool) {
  const char* build = std::getenv("NOX_BUILD_DIR");
  return fs::path(build ? build : "build/dev") / "bin" / tool;
}

// Reads the whole file as raw bytes. A missing or unreadable file gives an empty string, because
// the stream then yields nothing.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every value of a machine's registry, "ROOT\KEY\NAME" -> its type and data.
std::map<std::string, std::string> RegistryValues(const fs::path& machine) {
  // Reads the hives directly from the machine directory rather than through the tool, so each
  // check sees exactly what is on disk.
  nox::EmulatedRegistry reg(machine / "system.reg", machine / "user.reg", {});
  std::map<std::string, std::string> values;
  for (const auto& [root, rootName] : {std::pair{nox::RegRoot::LocalMachine, "HKLM"},
                                       std::pair{nox::RegRoot::CurrentUser, "HKCU"}}) {
    // Depth-first walk using an explicit stack that starts at the root key "". A child of "" is
    // just its name, and deeper keys are joined with a backslash.
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
      const std::string key = pending.back();
      pending.pop_back();
      for (const std::string& name : reg.ValueNames(root, key)) {
        const nox::RegValue value = reg.GetValue(root, key, name).value;
        // Each map key has the form "ROOT\KEY\NAME", so a default value's key ends in a backslash.
        // The data is the type number, a colon, then the raw bytes. For example, the string "new"
        // becomes "1:new" followed by its terminating NUL.
        values[std::string(rootName) + "\\" + key + "\\" + name] = std::to_string(value.type) + ":" + value.data;
      }
      for (const std::string& sub : reg.SubKeys(root, key)) pending.push_back(key.empty() ? sub : key + "\\" + sub);
    }
  }
  return values;
}

// The hive files that writers leave beside it while they write.
std::vector<std::string> HiveTemporaryFiles(const fs::path& machine) {
  // Only the top level of the machine directory is scanned. Any name that contains ".reg.tmp-"
  // anywhere counts as a temporary hive file.
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(machine)) {
    const std::string name = e.path().filename().string();
    if (name.find(".reg.tmp-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// Each test gets a fresh directory under the system temp directory. The destructor removes it with
// everything in it, so machines and files never carry over between tests.
struct Tools : ::testing::Test {
  fs::path temp;

  Tools() {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer. temp is set
    // only after mkdtemp has succeeded.
    std::string templ = (fs::temp_directory_path() / "nox-tools-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp");
    temp = templ;
  }
  ~Tools() override { fs::remove_all(temp); }

  // Runs a tool with single-quoted arguments; `before` goes in front of it
  // (variables of its environment, a time limit).
  ToolRun Tool(const char* tool, const std::string& args, const std::string& before = "") {
    // Every run overwrites the same stderr file in temp, while stdout arrives through the pipe.
    const fs::path err = temp / "stderr";
    // Only the binary path is quoted here, so callers must quote any paths inside args themselves.
    // `before` is placed first, which means "VAR=value" sets the environment for this tool alone
    // and "timeout 20" wraps the tool.
    const std::string command = before + " '" + Bin(tool).string() + "' " + args + " 2>'" + err.string() + "'";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> block{};
    // Reads in 4 KiB blocks until end of file, that is, until the tool closes its stdout.
    for (std::size_t n; (n = fread(block.data(), 1, block.size(), pipe)) > 0;) run.out.append(block.data(), n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // stderr is read only after pclose, once the tool has finished writing it.
    run.err = Slurp(err);
    return run;
  }
};

// Writes an options file and checks that show decodes flags 0x34 into three named bits, shows the
// install path and reports "holds". It then changes one byte and expects exit code 1.
TEST_F(Tools, CfgWritesAFileThatShowsAndDetectsDamage) {
  const std::string file = (temp / "OPTIONS.CFG").string();
  ASSERT_EQ(Tool("noxwall-cfg", "write '" + file + "' --options --flags 0x34 --install-path 'D:\\SUITE'").code, 0);
  ToolRun shown = Tool("noxwall-cfg", "show '" + file + "'");
  EXPECT_EQ(shown.code, 0);
  EXPECT_NE(shown.out.find("Flags: 0x0034 (password in force, Windows 95, Windows NT)"), std::string::npos);
  EXPECT_NE(shown.out.find("InstallPath: \"D:\\SUITE\""), std::string::npos);
  EXPECT_NE(shown.out.find("holds"), std::string::npos);

  std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
  // Byte 900 is replaced in place. Opening with in|out keeps the rest of the file, whereas out
  // alone would truncate it.
  damage.seekp(900);
  damage.put('\x7F');
  damage.close();
  EXPECT_EQ(Tool("noxwall-cfg", "show '" + file + "'").code, 1);
}

// Each case is a malformed command line. The expected result is usage exit code 2, with stderr
// carrying a message that begins with the tool's name and ": ".
TEST_F(Tools, BadUsageExitsWithTwoAndSaysWhy) {
  const struct {
    const char* tool;
    const char* args;
  } cases[] = {
      {"noxwall-cfg", ""},
      {"noxwall-cfg", "write x.cfg"},
      {"noxwall-cfg", "write x.cfg --install --flags 0x10000"},
      {"noxwall-cfg", "write x.cfg --options --install-switches 1,0,0,0"},
      {"noxwall-machine", "launch"},
      {"noxwall-machine", "create m --os os2"},
      {"noxwall-machine", "eject m A"},
      {"noxwall-machine", "reg m query SOFTWARE\\\\X"},
      {"noxwall-machine", "reg m set 'HKLM\\X' N dword -1"},
      {"noxwall-machine", "adopt"},
      {"noxwall-machine", "adopt m --cdrom"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Tool(c.tool, c.args);
    EXPECT_EQ(run.code, 2) << c.tool << " " << c.args;
    EXPECT_NE(run.err.find(std::string(c.tool) + ": "), std::string::npos) << c.args;
  }
  // Asking for --help is not an error: it exits 0 and prints "usage" on stdout.
  for (const char* tool : {"noxwall-cfg", "noxwall-machine"}) {
    const ToolRun help = Tool(tool, "--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage"), std::string::npos);
  }
}

TEST_F(Tools, MachineIsMadeChangedAndShown) {
  // dir is already single-quoted for the shell, so it can be pasted directly into args.
  const std::string dir = "'" + (temp / "m").string() + "'";
  ASSERT_EQ(Tool("noxwall-machine", "create " + dir + " --os nt40 --computer-name PAYROLL --demo").code, 0);
  // Creating over an existing machine fails with exit code 1 and leaves that machine as it was.
  EXPECT_EQ(Tool("noxwall-machine", "create " + dir).code, 1) << "an existing machine stays";

  ToolRun shown = Tool("noxwall-machine", "show " + dir);
  ASSERT_EQ(shown.code, 0) << shown.err;
  for (const char* expected : {"Windows NT 4.0", "PAYROLL", "A:\\  removable", "C:\\  fixed disk",
                               "D:\\  CD-ROM", "INSTALL.CFG", "checksum holds", "DISK.ID"}) {
    EXPECT_NE(shown.out.find(expected), std::string::npos) << expected << "\n" << shown.out;
  }

  // The value is set in hex as 0x10 and queried back in decimal as 16.
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " set 'HKLM\\Software\\Test' Count dword 0x10").code, 0);
  // The empty name '' addresses the key's default value, which query lists as "(default)".
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " set 'HKLM\\Software\\Test' '' sz Hello").code, 0);
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " query 'HKLM\\Software\\Test' Count").out, "REG_DWORD 16\n");
  EXPECT_NE(Tool("noxwall-machine", "reg " + dir + " query 'HKLM\\Software\\Test'").out.find("(default) REG_SZ \"Hello\""),
            std::string::npos);
  // Deletes the default value first, then the key itself. After each deletion, the matching query
  // returns 1 because nothing is found.
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " delete 'HKLM\\Software\\Test' ''").code, 0);
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " query 'HKLM\\Software\\Test' ''").code, 1);
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " delete 'HKLM\\Software\\Test'").code, 0);
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " query 'HKLM\\Software\\Test'").code, 1);

  // Once ejected, A: is still listed as removable but with no medium. Ejecting C:, a fixed disk,
  // fails with exit code 1.
  ASSERT_EQ(Tool("noxwall-machine", "eject " + dir + " A:").code, 0);
  EXPECT_NE(Tool("noxwall-machine", "show " + dir).out.find("A:\\  removable, no medium"), std::string::npos);
  // insert is given an existing directory to use as the medium.
  fs::create_directories(temp / "m" / "disk");
  ASSERT_EQ(Tool("noxwall-machine", "insert " + dir + " A: '" + (temp / "m" / "disk").string() + "'").code, 0);
  EXPECT_EQ(Tool("noxwall-machine", "eject " + dir + " C:").code, 1);
}

// What the program cannot use is named: a drive that leads out of the
// machine and two spellings of one name; the host's own dot files are not
// listed.
TEST_F(Tools, ShowNamesWhatTheProgramCannotUse) {
  const fs::path m = temp / "m";
  const std::string dir = "'" + m.string() + "'";
  ASSERT_EQ(Tool("noxwall-machine", "create " + dir + " --demo").code, 0);
  // A link to the host's root inside dosdevices, which show must report as a Z: drive that leads
  // out of the machine.
  fs::create_directory_symlink("/", m / "dosdevices" / "z:");
  // WINDOWS is created next to the machine's own windows directory, and Program Files gets two
  // spellings of noxwl. Each pair must be named once.
  fs::create_directories(m / "drive_c" / "WINDOWS");
  fs::create_directories(m / "drive_c" / "Program Files" / "noxwl");
  fs::create_directories(m / "drive_c" / "Program Files" / "NOXWL");

  const ToolRun shown = Tool("noxwall-machine", "show " + dir);
  ASSERT_EQ(shown.code, 0) << shown.err;
  for (const char* expected : {"Windows directory: C:\\windows\n",
                               "  Z:\\  unusable: its link leads out of the machine, to /\n",
                               "Two spellings of one name (the program sees only one of each):\n"
                               "  C:\\WINDOWS and C:\\windows\n"
                               "  C:\\Program Files\\NOXWL and C:\\Program Files\\noxwl\n"}) {
    EXPECT_NE(shown.out.find(expected), std::string::npos) << expected << "\n" << shown.out;
  }
  // The label file does exist in D:'s folder, yet its name must not appear anywhere in the report.
  EXPECT_TRUE(fs::exists(m / "drive_d" / ".windows-label"));
  EXPECT_EQ(shown.out.find(".windows"), std::string::npos) << shown.out;
}

// On a 64-bit machine the tool sees HKLM\Software as the setup program does,
// and as 64-bit programs do with --64.
TEST_F(Tools, RegistryOfA64BitMachineIsSeenInEitherView) {
  const fs::path m = temp / "m";
  const std::string dir = "'" + m.string() + "'";
  ASSERT_EQ(Tool("noxwall-machine", "create " + dir).code, 0);
  // Turns the new machine into a 64-bit one by rewriting the arch marker in the system hive; 11 is
  // the length of "#arch=win32". If create did not write that marker, replace throws
  // std::out_of_range.
  std::string hive = Slurp(m / "system.reg");
  hive.replace(hive.find("#arch=win32"), 11, "#arch=win64");
  std::ofstream(m / "system.reg", std::ios::binary | std::ios::trunc) << hive;

  // Without --64, writes go to the 32-bit view; with it, they go to the 64-bit view. The same name
  // therefore holds two values, and the 32-bit one appears under Wow6432Node when seen from the
  // 64-bit view.
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " set 'HKLM\\Software\\Test' N sz 32").code, 0);
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " --64 set 'HKLM\\Software\\Test' N sz 64").code, 0);
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " query 'HKLM\\Software\\Test' N").out, "REG_SZ \"32\"\n");
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " --64 query 'HKLM\\Software\\Test' N").out, "REG_SZ \"64\"\n");
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " --64 query 'HKLM\\Software\\Wow6432Node\\Test' N").out,
            "REG_SZ \"32\"\n");
  const ToolRun shown = Tool("noxwall-machine", "show " + dir);
  EXPECT_NE(shown.out.find("A:\\  removable"), std::string::npos) << "drive types are read where Wine keeps them";
}

TEST_F(Tools, RegistryWriterKilledAtAnyStepLosesNoValue) {
  const fs::path m = temp / "m";
  const std::string dir = "'" + m.string() + "'";
  ASSERT_EQ(Tool("noxwall-machine", "create " + dir).code, 0);
  // A value that exists before any crash, so each comparison also checks that killed writers lose
  // no existing data.
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " set 'HKLM\\Software\\Kept' Old sz before").code, 0);

  // The steps of one `reg set` into a new key (the key, then the value), as
  // the crash points name them: "name@n" is the n-th time name is reached.
  const fs::path trace = temp / "trace";
  // An uncrashed run with NOX_CRASH_TRACE writes each crash point it reaches, one name per line,
  // into the trace file.
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " set 'HKLM\\Software\\Probe' V sz x",
                 "NOX_CRASH_TRACE='" + trace.string() + "'").code, 0);
  std::vector<std::string> steps;
  std::map<std::string, int> reached;
  std::istringstream lines(Slurp(trace));
  for (std::string name; std::getline(lines, name);) {
    // Only names that start with "hive-" count. Each is tagged with its occurrence number, so the
    // second "hive-renamed" line becomes "hive-renamed@2".
    if (name.rfind("hive-", 0) == 0) steps.push_back(name + "@" + std::to_string(++reached[name]));
  }
  ASSERT_GE(steps.size(), 8u) << Slurp(trace);
  // The second rename is where, per the comment above, the value's hive is put in place, after the
  // key's hive.
  const auto valueRenamed = std::find(steps.begin(), steps.end(), "hive-renamed@2");
  ASSERT_NE(valueRenamed, steps.end());

  // Each step writes to its own new key Crash<i>, so the runs do not overlap. NOX_CRASH_AT stops
  // the writer at exactly that step.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i]);
    std::map<std::string, std::string> expected = RegistryValues(m);
    const std::string key = "Software\\Crash" + std::to_string(i);
    const ToolRun killed = Tool("noxwall-machine", "reg " + dir + " set 'HKLM\\" + key + "' V sz new",
                                "NOX_CRASH_AT=" + steps[i]);
    ASSERT_NE(killed.code, 0) << "the writer was not stopped";
    // The whole old hive, or the whole new one once the value's hive was renamed into place.
    if (steps.begin() + static_cast<std::ptrdiff_t>(i) >= valueRenamed) {
      expected["HKLM\\" + key + "\\V"] = "1:new" + std::string(1, '\0');
    }
    EXPECT_EQ(RegistryValues(m), expected);

    // The next ordinary writer must succeed after the crash. The dword is stored little-endian, so
    // i = 3 is expected as "4:" followed by bytes 03 00 00 00.
    ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " set 'HKLM\\Software\\After' V" + std::to_string(i) +
                                          " dword " + std::to_string(i)).code, 0);
    expected["HKLM\\Software\\After\\V" + std::to_string(i)] =
        "4:" + std::string{static_cast<char>(i), '\0', '\0', '\0'};
    EXPECT_EQ(RegistryValues(m), expected);
    EXPECT_EQ(HiveTemporaryFiles(m), std::vector<std::string>{}) << "the next writer removes what the killed one left";
  }
}

TEST_F(Tools, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  const fs::path m = temp / "m";
  const std::string dir = "'" + m.string() + "'";
  ASSERT_EQ(Tool("noxwall-machine", "create " + dir).code, 0);
  // A directory and a FIFO named like config files. Opening a FIFO to read can block until a
  // writer appears, so each run below is wrapped in "timeout 20" to turn a hang into a wrong exit
  // code instead of a stuck test.
  fs::create_directories(temp / "folder.cfg");
  ASSERT_EQ(::mkfifo((temp / "fifo.cfg").c_str(), 0644), 0);
  struct Case {
    const char* tool;
    std::string args;
    std::function<void()> prepare;
  };
  // Returns a preparer that moves the machine file aside to temp/<name>.kept and puts a FIFO in
  // its place. name is captured by value because the preparer runs later, while m and temp outlive
  // every preparer.
  const auto replaceWithFifo = [&](const char* name) {
    return [&, name] {
      fs::rename(m / name, temp / (std::string(name) + ".kept"));
      // An ASSERT inside a lambda returns only from the lambda, so a failed mkfifo records a
      // failure but the test keeps going.
      ASSERT_EQ(::mkfifo((m / name).c_str(), 0644), 0);
    };
  };
  // Removes whatever stands in the file's place (the FIFO) and moves the kept file back.
  const auto restore = [&](const char* name) {
    fs::remove_all(m / name);
    fs::rename(temp / (std::string(name) + ".kept"), m / name);
  };
  const Case cases[] = {
      {"noxwall-cfg", "show '" + (temp / "folder.cfg").string() + "'", {}},
      {"noxwall-cfg", "show '" + (temp / "fifo.cfg").string() + "'", {}},
      {"noxwall-cfg", "write '" + (temp / "folder.cfg").string() + "' --options", {}},
      {"noxwall-cfg", "write '" + (temp / "fifo.cfg").string() + "' --options", {}},
      {"noxwall-machine", "show " + dir, replaceWithFifo("machine.ini")},
      {"noxwall-machine", "show " + dir, replaceWithFifo("system.reg")},
      {"noxwall-machine", "reg " + dir + " set 'HKCU\\X' N sz v", replaceWithFifo("user.reg")},
  };
  for (const Case& c : cases) {
    if (c.prepare) c.prepare();
    const ToolRun run = Tool(c.tool, c.args, "timeout 20");
    EXPECT_EQ(run.code, 1) << c.tool << " " << c.args << ": " << run.err;
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << c.tool << " " << c.args << ": " << run.err;
    // Restores after every case, so the next preparer finds the real files where they belong.
    for (const char* name : {"machine.ini", "system.reg", "user.reg"}) {
      if (fs::exists(temp / (std::string(name) + ".kept"))) restore(name);
    }
  }
  // The tool must leave the FIFO as it was, and the restored machine must still show without
  // error.
  EXPECT_TRUE(fs::is_fifo(temp / "fifo.cfg"));
  EXPECT_EQ(Tool("noxwall-machine", "show " + dir).code, 0);
}

TEST_F(Tools, MediaAndSettingsThatCannotBeUsedAreRefusedAndShown) {
  const fs::path m = temp / "m";
  const std::string dir = "'" + m.string() + "'";
  ASSERT_EQ(Tool("noxwall-machine", "create " + dir).code, 0);

  // drive_c is already C:'s medium, so inserting it for A: is refused and A:'s link still points
  // to ../floppy_a.
  const ToolRun refused = Tool("noxwall-machine", "insert " + dir + " A: '" + (m / "drive_c").string() + "'");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("is already the medium of drive C:"), std::string::npos) << refused.err;
  EXPECT_EQ(fs::read_symlink(m / "dosdevices" / "a:"), "../floppy_a");

  // Linked by hand, C:'s folder is still no medium for A:.
  fs::remove(m / "dosdevices" / "a:");
  fs::create_directory_symlink("../drive_c", m / "dosdevices" / "a:");
  std::ofstream(m / "machine.ini", std::ios::app) << "[Drive D:]\nCapacity=-5\nWriteProtected=x\n\x01\x02garbage\n";
  const ToolRun shown = Tool("noxwall-machine", "show " + dir);
  ASSERT_EQ(shown.code, 0) << shown.err;
  const std::string ini = (m / "machine.ini").string();
  EXPECT_NE(shown.out.find("A:\\  removable, medium ../drive_c REFUSED: it shares files with drive C:"),
            std::string::npos)
      << shown.out;
  // The lines of machine.ini that say nothing usable: in the report, and
  // as warnings when the file is read.
  for (const std::string& expected :
       {ini + ":4: Capacity \"-5\" is not a number of bytes", ini + ":5: WriteProtected \"x\" is neither 1 nor 0",
        ini + ":6: not understood: \"\\x01\\x02garbage\""}) {
    EXPECT_NE(shown.out.find(expected), std::string::npos) << expected << "\n" << shown.out;
    // Each bad line must be reported twice: in show's report and as a warning on stderr.
    EXPECT_NE(shown.err.find("warning: " + expected), std::string::npos) << shown.err;
  }
}

TEST_F(Tools, DemoDisketteSetIsLaidOutForInsertion) {
  const std::string dir = "'" + (temp / "m").string() + "'";
  const std::string disks = "'" + (temp / "m" / "disks").string() + "'";
  ASSERT_EQ(Tool("noxwall-machine", "create " + dir).code, 0);
  const ToolRun made = Tool("noxwall-machine", "diskettes " + dir + " " + disks);
  ASSERT_EQ(made.code, 0) << made.err;
  // Each of the three diskettes carries DISK.ID, but only the first holds SETUP.EXE.
  for (const char* disk : {"DISK1", "DISK2", "DISK3"}) {
    EXPECT_TRUE(fs::exists(temp / "m" / "disks" / disk / "DISK.ID")) << disk;
  }
  EXPECT_TRUE(fs::exists(temp / "m" / "disks" / "DISK1" / "SETUP.EXE"));
  EXPECT_FALSE(fs::exists(temp / "m" / "disks" / "DISK2" / "SETUP.EXE"));

  ASSERT_EQ(Tool("noxwall-machine", "insert " + dir + " A: '" + (temp / "m" / "disks" / "DISK2").string() + "'").code, 0);
  const ToolRun shown = Tool("noxwall-machine", "show " + dir);
  // Once inserted as A:'s medium, DISK2 is recognised by its position in the set.
  EXPECT_NE(shown.out.find("diskette 2 of 3"), std::string::npos) << shown.out;

  // Making the set again into the same directory fails with 1, as does a target outside the
  // machine. Leaving out the target is a usage error with exit code 2.
  EXPECT_EQ(Tool("noxwall-machine", "diskettes " + dir + " " + disks).code, 1) << "made diskettes stay";
  EXPECT_EQ(Tool("noxwall-machine", "diskettes " + dir + " '" + (temp / "outside").string() + "'").code, 1);
  EXPECT_EQ(Tool("noxwall-machine", "diskettes " + dir).code, 2);
}

}  // namespace
