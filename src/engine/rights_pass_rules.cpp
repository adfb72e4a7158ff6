/*
 * Carries out the MODIFYRIGHTS items against an AccountRights and turns what was done into
 * uninstall lines. ProcessRightsItems rewrites the items in place, so RightsUninstallLines must
 * run after it. It writes a line only for items whose account survived the pass, and each of those
 * items holds an inverted add flag that undoes the change.
 */
#include "engine/rights_pass_rules.h"

#include "system/rights_record.h"

namespace zev {

RightsPassResult ProcessRightsItems(std::vector<RightsItem>& items, AccountRights& rights,
                                    const AccountContext& context) {
    RightsPassResult result;
    auto line = [&](std::wstring text) { result.lines.push_back(std::move(text)); };
    for (RightsItem& item : items) {
        // The item keeps the normalised right and the mapped account, so its uninstall line names
        // exactly what the change used.
        item.right = NormalizeRightName(item.right);
        const MappedAccount account = MapAccount(item.account, context);
        item.account = account.account;
        line(std::wstring(L" - ModifyRights: ") + (item.add ? L"Add" : L"Remove") + L" right " + item.right +
             L" for " + account.display);
        const AccountRights::Held held = rights.AccountHasRight(item.account, item.right);
        if (held == AccountRights::Held::No && !item.add) {
            line(L" - User/group already does not have this right.  No modifications made.");
            item.account.clear();
            continue;
        }
        if (held == AccountRights::Held::Yes && item.add) {
            line(L" - User/group already has right.  No modifications made.");
            item.account.clear();
            continue;
        }
        // When it is not known whether the account holds the right, the item is treated like a
        // refusal. Nothing is changed and nothing is left to undo.
        if (held == AccountRights::Held::Unknown) {
            line(L" - ERROR: An error occurred checking to see what users/groups have this right, therefore "
                 L"for the protection of the user/group, the modification will not be made.");
            item.account.clear();
            continue;
        }
        if (rights.SetAccountRight(item.add, item.account, item.right)) {
            line(item.add ? L" - Success adding right" : L" - Success removing right");
            result.anyChange = true;
            // Example: an item that added a right now has add set to false, so its uninstall line
            // removes that right.
            item.add = !item.add;
        } else {
            line(item.add ? L" - ERROR: Failure adding right" : L" - ERROR: Failure removing right");
            item.account.clear();
        }
        // Items marked this way still make their change but leave no uninstall line.
        if (item.noUninstall)
            item.account.clear();
    }
    return result;
}

std::vector<std::wstring> RightsUninstallLines(const std::vector<RightsItem>& items) {
    std::vector<std::wstring> lines;
    for (const RightsItem& item : items) {
        // An empty account marks an item with nothing to undo.
        if (!item.account.empty())
            lines.push_back(L"MODIFYRIGHTS:" + RightsRecordText({item.account, item.add, item.right}));
    }
    return lines;
}

} // namespace zev
