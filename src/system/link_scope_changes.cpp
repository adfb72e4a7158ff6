/*
 * Applies the link-scope rules of a setup run to the definition's links. SwitchLinks resolves each
 * row of kLinkScopeFolders into a pair of real paths for this setup and hands them, with the
 * direction, to SwitchLinkScope. ApplyLinkScopeSwitches acts at start-up on install mode, admin
 * state and command-line switches. ApplyChosenLinkScope applies the value later stored in
 * setup.choices.LinkScopeSwitch, where 1 means current user and 2 means all users.
 */
#include "system/link_scope_changes.h"

#include "run/command_line.h"
#include "run/exit_codes.h"
#include "run/notices.h"
#include "system/user_folders.h"

namespace zev {

void SwitchLinks(Setup& setup, LinkScopeDirection direction) {
    std::vector<LinkScopePair> pairs;
    for (const auto& [allUsers, currentUser] : kLinkScopeFolders)
        pairs.push_back({UserShellFolder(setup, allUsers), UserShellFolder(setup, currentUser)});
    SwitchLinkScope(setup.settings.Links, direction, pairs);
}

void ApplyLinkScopeSwitches(Setup& setup) {
    Settings& s = setup.settings;
    // Install mode 3 moves links to all users, turns the scope option off, and returns before the
    // command-line switches and the scope check.
    if (setup.system.UsedInstallMode == 3) {
        SwitchLinks(setup, LinkScopeDirection::ToAllUsers);
        s.SHOWLINKCHANGEOPTION = false;
        return;
    }
    if (!setup.system.IsAdmin && !s.BYPASSADMINCHECK)
        return;
    const std::wstring& commandLine = setup.run.CommandLine;
    // Both switches are tested independently, so with both given the /ALLUSERS pass runs second
    // and decides the final locations.
    if (HasSwitch(commandLine, L"/CURRENTUSER"))
        SwitchLinks(setup, LinkScopeDirection::ToCurrentUser);
    if (HasSwitch(commandLine, L"/ALLUSERS"))
        SwitchLinks(setup, LinkScopeDirection::ToAllUsers);
    if (!s.SHOWLINKCHANGEOPTION)
        return;
    const LinkScopeCheck check = DetermineLinkScope(s.Links);
    if (!check.error.empty())
        Refuse(setup, kExitDefinitionError, check.error);
    setup.choices.LinkScope = check.scope;
}

void ApplyChosenLinkScope(Setup& setup) {
    if (setup.choices.LinkScopeSwitch == 1)
        SwitchLinks(setup, LinkScopeDirection::ToCurrentUser);
    else if (setup.choices.LinkScopeSwitch == 2)
        SwitchLinks(setup, LinkScopeDirection::ToAllUsers);
}

} // namespace zev
