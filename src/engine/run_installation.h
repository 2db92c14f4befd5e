#pragma once

#include "engine/install_view.h"
#include "integration/dde_conversation.h"
#include "session/install_choices.h"
#include "session/session.h"

namespace nox {

// The installation sequence, from the preparation of the target directory
// to the final page, on the choices read where the installation started.
// The program group is made on the conversation with Program Manager.
void RunInstallationSequence(Session& session, const InstallChoices& choices, InstallView& view,
                             DdeConversation& conversation);

}  // namespace nox
