#pragma once

#include "run/setup.h"
#include "system/link_scope.h"

namespace zev {

// Moves every link of the definition between all users and the current user (keywords and the
// resolved special folders).
void SwitchLinks(Setup& setup, LinkScopeDirection direction);

// Start-up: install mode 3 puts every link at all users' locations; otherwise an administrator's run
// moves them with "/CURRENTUSER" (to the current user) and "/ALLUSERS" (to all users; it wins when both
// are given), and, when the window offers the choice (SHOWLINKCHANGEOPTION), takes the shortcut scope
// from the links; links of both kinds, or of neither, end the run with code 2.
void ApplyLinkScopeSwitches(Setup& setup);

// Install Now: the switch the user's all-users / only-me choice asks for (setup.choices).
void ApplyChosenLinkScope(Setup& setup);

} // namespace zev
