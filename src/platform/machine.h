#pragma once

#include <memory>

#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/system_info.h"

namespace nox {

// The computer the setup program installs on: the one object through which
// the logic reaches the system's services. Each build links exactly one
// backend, which defines every class and function declared in the headers
// of this folder; the backend's own state stays behind Impl, and the
// backend's headers (seen only by the program's start and its tools) say
// how a machine is opened.
//
// The services a backend provides, one header each:
//   file_system.h, dos_file.h   files, directories and drives
//   registry.h                  the registry
//   private_profile.h           INI writes
//   system_info.h               version, computer name, Windows directory, COMSPEC
//   shell_execute.h             program start and the wait for its end
//   other_windows.h             other programs' windows: find, close, message
//   dde_client.h                the DDE client that talks to Program Manager
//   system_restart.h            the restart request
//   engine_library.h            the call into AV.DLL
//   crash_point.h               the test hook between two steps of a file change
//   line_file.h                 the host file the journal is written to
//   user_interface.h            what the user interface gives the logic (the
//                               program's windows implement it, not a backend)
class Machine {
 public:
  struct Impl;

  explicit Machine(std::unique_ptr<Impl> impl);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  FileSystem& Files();
  Registry& Reg();
  SystemInfo& System();

  // The backend's own state, for the backend's functions that are handed
  // the machine.
  Impl& Backend() { return *impl_; }
  const Impl& Backend() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace nox
