#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/account_names.h"
#include "run/settings.h"

namespace zev {

// The permission tool's arguments for one ACLITEM. A CUSTOM item's command is its custom line; any other
// item's is built from its object, account, permission and mode. An item for uninstall time ("ACLWHEN"
// UNINSTALL) runs nothing now: the command stays in its custom line for the uninstaller.
struct PermissionCommand {
    std::wstring command;
    bool runsNow = false;
    bool custom = false;
};
PermissionCommand BuildPermissionCommand(AclItem& item, const AccountContext& accounts);

// What a tool exit code means for the log, the notice after the pass and the restore line.
struct PermissionOutcome {
    std::wstring line;
    bool notice = false;
    bool keepRestore = false;
};
PermissionOutcome PermissionExitOutcome(unsigned long code);

// True when a line of the tool's log says that access was denied (in any letter case).
bool LogTextDeniesAccess(std::wstring_view text);

// The "ACLCUSTOMLINE:" lines of the uninstall file: the restores the pass set, from last to first, then
// the changes asked for at uninstall time in order.
std::vector<std::wstring> PermissionUninstallLines(const std::vector<AclItem>& items);

} // namespace zev
