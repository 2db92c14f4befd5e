/*
 * Sets the session's flag that marks the shutdown privilege as enabled.
 */
#include "integration/restart.h"

namespace nox {

void EnableShutdownPrivilege(Session& session) {
  session.ShutdownPrivilegeEnabled = true;
}

}  // namespace nox
