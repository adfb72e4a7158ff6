/*
 * Moves the install's links between the all-users and current-user shell folders. Install mode 3
 * or the command-line switches decide the move, and the folder pairs come from kLinkScopeFolders.
 */
#include "system/startup_link_scope.h"

#include "startup/command_line.h"
#include "system/user_folders.h"

namespace zev {

void SwitchLinks(Setup& setup, LinkScopeDirection direction) {
    std::vector<LinkScopePair> pairs;
    for (const auto& [allUsers, currentUser] : kLinkScopeFolders)
        pairs.push_back({UserShellFolder(setup, allUsers), UserShellFolder(setup, currentUser)});
    SwitchLinkScope(setup.settings.Links, direction, pairs);
}

void ApplyLinkScopeSwitches(Setup& setup) {
    // Install mode 3 always moves links to all users and hides the option to change this, whatever
    // switches were given.
    if (setup.system.UsedInstallMode == 3) {
        SwitchLinks(setup, LinkScopeDirection::ToAllUsers);
        setup.settings.SHOWLINKCHANGEOPTION = false;
        return;
    }
    if (!setup.system.IsAdmin && !setup.settings.BYPASSADMINCHECK)
        return;
    const std::wstring& commandLine = setup.run.CommandLine;
    // With both switches given, the all-users move runs last, so it wins.
    if (HasSwitch(commandLine, L"/CURRENTUSER"))
        SwitchLinks(setup, LinkScopeDirection::ToCurrentUser);
    if (HasSwitch(commandLine, L"/ALLUSERS"))
        SwitchLinks(setup, LinkScopeDirection::ToAllUsers);
}

} // namespace zev
