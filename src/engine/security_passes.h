#pragma once

#include "run/setup.h"

namespace zev {

class AccountRights;

// The MODIFYRIGHTS pass: each item's right granted or taken away unless the account already is as asked;
// each change made leaves its reversing item for the uninstall file, every other item is blanked.
// Runs only when the definition has MODIFYRIGHTS items.
void ModifyRightsPass(Setup& setup, AccountRights& rights);
void ModifyRightsPass(Setup& setup);

// The ACLITEM pass: the permission tool written out by the uninstaller, each item's old permissions
// backed up, then changed; a verified backup leaves its restore line for the uninstall file. Runs only
// with uninstall support and ACLITEM items.
void SecurityPermissionsPass(Setup& setup);

} // namespace zev
