#pragma once

#include <array>
#include <string>
#include <string_view>

namespace nox {

// The suite's programs are outside the setup program; a machine holds small
// scripts in their place that hand over to our one stand-in executable,
// noxwall-standin, found beside the setup program (NOXWALL_BIN). Each
// script names the behaviour, its first argument.
struct StandinProgram {
  const char* fileName;  // as installed
  const char* mode;      // the stand-in's first argument
};

inline constexpr std::array<StandinProgram, 16> kStandinPrograms = {{
    {"ZAZUZUDW.EXE", "ZAZUZUDW"},
    {"NTCHECK.EXE", "NTCHECK"},
    {"DAVEVAR.EXE", "DAVEVAR"},
    {"TUVAR.EXE", "TUVAR"},
    {"NTSERVIC.EXE", "NTSERVIC"},
    {"SYSCA.PIF", "SYSCA"},
    {"AVLOAD32.EXE", "AVLOAD32"},
    {"TUVARDOS.EXE", "TUVARDOS"},
    {"ZAZUZUD.EXE", "ZAZUZUD"},
    {"ZAZUZUD.PIF", "ZAZUZUD"},
    {"QCKHELP.EXE", "QCKHELP"},
    {"VADAZED.COM", "VADAZED"},
    {"SECTORS.EXE", "SECTORS"},
    {"UNINST.EXE", "UNINST"},
    {"AVADMIN.EXE", "AVADMIN"},
    {"WORDPROC.EXE", "WORDPROC"},
}};

// The stand-in word processor that opens .DOT documents on a demo machine.
inline constexpr const char* kWordProcessorDir = "C:\\WORDPROC";
inline constexpr const char* kWordProcessorFile = "C:\\WORDPROC\\WORDPROC.EXE";

// The script a machine holds for a program: "#!/bin/sh" and one exec line.
std::string StandinScript(std::string_view mode);

// A script for a resident program that opens a window with this title.
std::string ResidentStandinScript(std::string_view title);

// The stand-in of an installed file name ("TUVAR.EXE"), if there is one.
const StandinProgram* FindStandin(std::string_view fileName);

}  // namespace nox
