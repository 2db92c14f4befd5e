#pragma once

#include <vector>

#include "platform/machine_builder.h"

namespace nox {

// What a file of the demo distribution holds.
enum class DemoContent {
  Placeholder,  // a short text naming the file
  InstallCfg,   // a valid INSTALL.CFG for both Windows 95 and Windows NT
  OptionsCfg,   // a valid OPTIONS.CFG for both
  DiskId,       // diskette 1 of 1, with the number of files to copy
};

struct DemoFile {
  const char* name;
  DemoContent content;
};

// Every file of the demo distribution, in the order it is pressed on the CD-ROM.
const std::vector<DemoFile>& DemoDistributionTable();

// The demo distribution's files with their contents.
std::vector<MediumFile> DemoDistribution();

}  // namespace nox
