#pragma once

#include <string>
#include <vector>

#include "engine/account_names.h"
#include "run/settings.h"
#include "system/account_rights.h"

namespace zev {

struct RightsPassResult {
    std::vector<std::wstring> lines; // step lines, each beginning " - "
    bool anyChange = false;          // at least one right was added or removed: the policy is refreshed
};

// Walks the MODIFYRIGHTS items: each right name normalised, each account mapped, each change made only
// when the account is not already as asked. Afterwards an item that changed something holds its
// reversing action (add flag inverted) and every other item, or one marked <NOUNINSTALL>, has an empty
// account.
RightsPassResult ProcessRightsItems(std::vector<RightsItem>& items, AccountRights& rights,
                                    const AccountContext& context);

// The "MODIFYRIGHTS:" lines of the uninstall file for the items the pass left.
std::vector<std::wstring> RightsUninstallLines(const std::vector<RightsItem>& items);

} // namespace zev
