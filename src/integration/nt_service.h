#pragma once

#include <string>

#include "session/session.h"

namespace nox {

// Runs NTSERVIC.EXE -REMOVE of an earlier installation, on Windows NT only.
void RemovePreviousService(Session& session);

// Copies the file-system filter driver AVFILTER.SYS where the system looks
// for the driver of its service, and registers the service by writing its
// key directly (no image path).
void InstallFilterDriver(Session& session, const std::string& targetDir);

// NTSERVIC.EXE -REMOVE, then -INSTALL, each waited for.
void ReinstallService(Session& session, const std::string& targetDir);

// NTSERVIC.EXE -START, waited for.
void StartServiceProgram(Session& session, const std::string& targetDir);

}  // namespace nox
