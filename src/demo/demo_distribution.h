#pragma once

#include <string>
#include <vector>

#include "platform/emulated/machine/machine_builder.h"

namespace nox {

class Machine;

// What a file of the demo distribution holds.
enum class DemoContent {
  Placeholder,   // a short text naming the file
  InstallCfg,    // a valid INSTALL.CFG for both Windows 95 and Windows NT
  OptionsCfg,    // a valid OPTIONS.CFG for both
  DiskId,        // the diskette's number, the count of diskettes and of files to copy
  Standin,       // the script of the suite's program it is installed as
  SetupProgram,  // a script that starts noxwall-setup as this file
};

struct DemoFile {
  const char* name;  // as on the distribution: "TUVAR.EX_" is installed as TUVAR.EXE
  DemoContent content;
};

// Every file of the demo distribution, in the order it is pressed on the CD-ROM.
const std::vector<DemoFile>& DemoDistributionTable();

// The demo distribution's files with their contents, as one CD-ROM.
std::vector<MediumFile> DemoDistribution();

// The same distribution as numbered diskettes: each holds its DISK.ID, the
// first also SETUP.EXE, and the files to copy are shared out in table order.
std::vector<std::vector<MediumFile>> DemoDiskettes(int count);

// The name a distribution file is installed under (a final "_" becomes "E").
std::string InstalledName(const std::string& name);

// Gives a demo machine the stand-in word processor, C:\WORDPROC\WORDPROC.EXE,
// as the program that opens .DOT documents. Throws MachineError.
void AddDemoWordProcessor(Machine& machine);

}  // namespace nox
