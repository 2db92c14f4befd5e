// The two command-line tools, run as a user runs them.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int code = -1;
  std::string out;
  std::string err;
};

fs::path Bin(const char* tool) {
  const char* build = std::getenv("NOX_BUILD_DIR");
  return fs::path(build ? build : "build/dev") / "bin" / tool;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Tools : ::testing::Test {
  fs::path temp;

  Tools() {
    std::string templ = (fs::temp_directory_path() / "nox-tools-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp");
    temp = templ;
  }
  ~Tools() override { fs::remove_all(temp); }

  // Runs a tool with single-quoted arguments.
  ToolRun Tool(const char* tool, const std::string& args) {
    const fs::path err = temp / "stderr";
    const std::string command = "'" + Bin(tool).string() + "' " + args + " 2>'" + err.string() + "'";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> block{};
    for (std::size_t n; (n = fread(block.data(), 1, block.size(), pipe)) > 0;) run.out.append(block.data(), n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = Slurp(err);
    return run;
  }
};

TEST_F(Tools, CfgWritesAFileThatShowsAndDetectsDamage) {
  const std::string file = (temp / "OPTIONS.CFG").string();
  ASSERT_EQ(Tool("noxwall-cfg", "write '" + file + "' --options --flags 0x34 --install-path 'D:\\SUITE'").code, 0);
  ToolRun shown = Tool("noxwall-cfg", "show '" + file + "'");
  EXPECT_EQ(shown.code, 0);
  EXPECT_NE(shown.out.find("Flags: 0x0034 (password in force, Windows 95, Windows NT)"), std::string::npos);
  EXPECT_NE(shown.out.find("InstallPath: \"D:\\SUITE\""), std::string::npos);
  EXPECT_NE(shown.out.find("holds"), std::string::npos);

  std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
  damage.seekp(900);
  damage.put('\x7F');
  damage.close();
  EXPECT_EQ(Tool("noxwall-cfg", "show '" + file + "'").code, 1);
}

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
  for (const char* tool : {"noxwall-cfg", "noxwall-machine"}) {
    const ToolRun help = Tool(tool, "--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage"), std::string::npos);
  }
}

TEST_F(Tools, MachineIsMadeChangedAndShown) {
  const std::string dir = "'" + (temp / "m").string() + "'";
  ASSERT_EQ(Tool("noxwall-machine", "create " + dir + " --os nt40 --computer-name PAYROLL --demo").code, 0);
  EXPECT_EQ(Tool("noxwall-machine", "create " + dir).code, 1) << "an existing machine stays";

  ToolRun shown = Tool("noxwall-machine", "show " + dir);
  ASSERT_EQ(shown.code, 0) << shown.err;
  for (const char* expected : {"Windows NT 4.0", "PAYROLL", "A:\\  removable", "C:\\  fixed disk",
                               "D:\\  CD-ROM", "INSTALL.CFG", "checksum holds", "DISK.ID"}) {
    EXPECT_NE(shown.out.find(expected), std::string::npos) << expected << "\n" << shown.out;
  }

  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " set 'HKLM\\Software\\Test' Count dword 0x10").code, 0);
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " set 'HKLM\\Software\\Test' '' sz Hello").code, 0);
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " query 'HKLM\\Software\\Test' Count").out, "REG_DWORD 16\n");
  EXPECT_NE(Tool("noxwall-machine", "reg " + dir + " query 'HKLM\\Software\\Test'").out.find("(default) REG_SZ \"Hello\""),
            std::string::npos);
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " delete 'HKLM\\Software\\Test' ''").code, 0);
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " query 'HKLM\\Software\\Test' ''").code, 1);
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " delete 'HKLM\\Software\\Test'").code, 0);
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " query 'HKLM\\Software\\Test'").code, 1);

  ASSERT_EQ(Tool("noxwall-machine", "eject " + dir + " A:").code, 0);
  EXPECT_NE(Tool("noxwall-machine", "show " + dir).out.find("A:\\  removable, no medium"), std::string::npos);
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
  fs::create_directory_symlink("/", m / "dosdevices" / "z:");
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
  EXPECT_TRUE(fs::exists(m / "drive_d" / ".windows-label"));
  EXPECT_EQ(shown.out.find(".windows"), std::string::npos) << shown.out;
}

// On a 64-bit machine the tool sees HKLM\Software as the setup program does,
// and as 64-bit programs do with --64.
TEST_F(Tools, RegistryOfA64BitMachineIsSeenInEitherView) {
  const fs::path m = temp / "m";
  const std::string dir = "'" + m.string() + "'";
  ASSERT_EQ(Tool("noxwall-machine", "create " + dir).code, 0);
  std::string hive = Slurp(m / "system.reg");
  hive.replace(hive.find("#arch=win32"), 11, "#arch=win64");
  std::ofstream(m / "system.reg", std::ios::binary | std::ios::trunc) << hive;

  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " set 'HKLM\\Software\\Test' N sz 32").code, 0);
  ASSERT_EQ(Tool("noxwall-machine", "reg " + dir + " --64 set 'HKLM\\Software\\Test' N sz 64").code, 0);
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " query 'HKLM\\Software\\Test' N").out, "REG_SZ \"32\"\n");
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " --64 query 'HKLM\\Software\\Test' N").out, "REG_SZ \"64\"\n");
  EXPECT_EQ(Tool("noxwall-machine", "reg " + dir + " --64 query 'HKLM\\Software\\Wow6432Node\\Test' N").out,
            "REG_SZ \"32\"\n");
  const ToolRun shown = Tool("noxwall-machine", "show " + dir);
  EXPECT_NE(shown.out.find("A:\\  removable"), std::string::npos) << "drive types are read where Wine keeps them";
}

TEST_F(Tools, DemoDisketteSetIsLaidOutForInsertion) {
  const std::string dir = "'" + (temp / "m").string() + "'";
  const std::string disks = "'" + (temp / "m" / "disks").string() + "'";
  ASSERT_EQ(Tool("noxwall-machine", "create " + dir).code, 0);
  const ToolRun made = Tool("noxwall-machine", "diskettes " + dir + " " + disks);
  ASSERT_EQ(made.code, 0) << made.err;
  for (const char* disk : {"DISK1", "DISK2", "DISK3"}) {
    EXPECT_TRUE(fs::exists(temp / "m" / "disks" / disk / "DISK.ID")) << disk;
  }
  EXPECT_TRUE(fs::exists(temp / "m" / "disks" / "DISK1" / "SETUP.EXE"));
  EXPECT_FALSE(fs::exists(temp / "m" / "disks" / "DISK2" / "SETUP.EXE"));

  ASSERT_EQ(Tool("noxwall-machine", "insert " + dir + " A: '" + (temp / "m" / "disks" / "DISK2").string() + "'").code, 0);
  const ToolRun shown = Tool("noxwall-machine", "show " + dir);
  EXPECT_NE(shown.out.find("diskette 2 of 3"), std::string::npos) << shown.out;

  EXPECT_EQ(Tool("noxwall-machine", "diskettes " + dir + " " + disks).code, 1) << "made diskettes stay";
  EXPECT_EQ(Tool("noxwall-machine", "diskettes " + dir + " '" + (temp / "outside").string() + "'").code, 1);
  EXPECT_EQ(Tool("noxwall-machine", "diskettes " + dir).code, 2);
}

}  // namespace
