/*
 * Undoes the permission and rights changes an install still holds when it fails. Each function
 * clears its held flag first and walks its items last first. It also clears each item's record as
 * it goes, so no change is reversed twice.
 */
#include "system/security_rollback.h"

#include <windows.h>

#include "core/text.h"
#include "platform/components.h"
#include "platform/file_system.h"
#include "system/account_rights.h"
#include "system/permission_backup.h"

namespace zev {

void RollbackPermissionChanges(Setup& setup) {
    InstallState& install = setup.install;
    if (!install.PermissionRestoresHeld)
        return;
    // The flag is cleared before any work, so a second call does nothing, even when a restore
    // failed.
    install.PermissionRestoresHeld = false;
    const std::wstring tool = JoinPath(setup.folders.TempFolder, kPermissionToolName);
    unsigned long code = 0;
    // The tool is expected in the temporary folder. When it is missing, its source is run with
    // /GETSETACL to write it out again, unless no source is known.
    if (!platform::FileExists(tool) && !PermissionToolSource(setup).empty())
        platform::RunAndWaitPumping(PermissionToolSource(setup), L"/GETSETACL", SW_HIDE, &code);
    std::vector<AclItem>& items = setup.settings.AclItems;
    // Restores run last first, so a later change is undone before an earlier one on the same
    // object. The <IMP> marker is stripped from each command before it runs.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->restoreCommand.empty())
            continue;
        // A restore that cannot run leaves the permissions as they are: nothing more can be done here.
        platform::RunAndWaitPumping(tool, Trim(ReplaceAllNoCase(it->restoreCommand, L"<IMP>", L"")), SW_HIDE,
                                    &code);
        // Clearing the command marks the item as undone.
        it->restoreCommand.clear();
    }
    // The tool is deleted whether or not any restore ran.
    platform::DeleteFilePath(tool);
}

void RollbackRightsChanges(Setup& setup) {
    InstallState& install = setup.install;
    if (!install.RightsChangesHeld)
        return;
    install.RightsChangesHeld = false;
    const std::unique_ptr<AccountRights> rights = SystemAccountRights();
    bool changed = false;
    std::vector<RightsItem>& items = setup.settings.RightsItems;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->account.empty())
            continue;
        // The item already holds the reversing action.
        changed = rights->SetAccountRight(it->add, it->account, it->right) || changed;
        // Clearing the account marks the item as undone.
        it->account.clear();
    }
    // Only when at least one change took effect is the policy refreshed, forced, for both the
    // computer and the user.
    if (changed) {
        rights->RefreshSecurityPolicy(true, true);
        rights->RefreshSecurityPolicy(false, true);
    }
}

} // namespace zev
