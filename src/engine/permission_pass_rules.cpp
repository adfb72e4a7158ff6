/*
 * Turns ACL items into argument strings for an external permission tool, interprets that tool's
 * exit codes and gathers the lines the uninstaller replays. BuildPermissionCommand maps the
 * header, permission and mode words to the tool's spellings. It also writes uninstall-time
 * commands back into the item, where PermissionUninstallLines later reads them along with any
 * restore commands the pass stored.
 */
#include "engine/permission_pass_rules.h"

#include "core/text.h"

namespace zev {

namespace {

std::wstring ObjectType(const std::wstring& kind) {
    const std::wstring upper = ToUpper(Trim(kind));
    // Header words are trimmed and upper-cased first; an unknown header gives an empty object
    // type, so "-ot" is followed by nothing.
    if (upper == L"FILE/FOLDER" || upper == L"FILE" || upper == L"FOLDER")
        return L"file";
    if (upper == L"REGISTRY" || upper == L"REG")
        return L"reg";
    return L"";
}

std::wstring Permission(const std::wstring& written) {
    static constexpr struct {
        const wchar_t* written;
        const wchar_t* tool;
    } kPermissions[] = {{L"FULL", L"full"},
                        {L"READ", L"read"},
                        {L"READ & EXECUTE", L"read_ex"},
                        {L"WRITE", L"write"},
                        {L"CHANGE", L"change"},
                        {L"PROFILE", L"profile"},
                        {L"LIST FOLDER", L"list_folder"}};
    const std::wstring upper = ToUpper(written);
    for (const auto& p : kPermissions) {
        if (upper == p.written)
            return p.tool;
    }
    // A word not in the table is passed on in lower case, so "Special" becomes "special"; it is
    // not trimmed, so "FULL " misses the table and becomes "full ".
    return ToLower(written);
}

std::wstring Mode(const std::wstring& written) {
    static constexpr struct {
        const wchar_t* written;
        const wchar_t* tool;
    } kModes[] = {{L"SET (REPLACE WITH)", L"set"},
                  {L"GRANT (ADD TO)", L"grant"},
                  {L"DENY", L"deny"},
                  {L"REVOKE", L"revoke"}};
    // Only the full written form matches, such as "GRANT (ADD TO)"; a bare "GRANT" falls through
    // to "grant".
    const std::wstring upper = ToUpper(written);
    for (const auto& m : kModes) {
        if (upper == m.written)
            return m.tool;
    }
    return ToLower(written);
}

} // namespace

PermissionCommand BuildPermissionCommand(AclItem& item, const AccountContext& accounts) {
    PermissionCommand result;
    const bool atUninstall = EqualsNoCase(Trim(item.when), L"UNINSTALL");
    if (EqualsNoCase(Trim(item.header), L"CUSTOM")) {
        result.custom = true;
        result.command = item.customLine;
        // A custom item meant for uninstall already has its command in customLine, which
        // PermissionUninstallLines picks up, so nothing is copied back.
        result.runsNow = !atUninstall;
        return result;
    }
    const std::wstring trustee = MapAccount(item.appliesTo, accounts).account;
    // A trustee that maps to a SID string containing "S-1-" sets "s:y" so the tool reads it as a
    // SID.
    const wchar_t* sidFlag = ContainsNoCase(trustee, L"S-1-") ? L"y" : L"n";
    result.command = L"-on \"" + item.object + L"\" -ot " + ObjectType(item.header) +
                     L" -actn ace -ace \"n:" + trustee + L";p:" + Permission(item.permission) + L";m:" +
                     Mode(item.mode) + L";s:" + sidFlag + L";w:dacl\"";
    // Storing the built command in customLine is what lets the uninstall lines replay it later.
    if (atUninstall)
        item.customLine = result.command;
    result.runsNow = !atUninstall;
    return result;
}

PermissionOutcome PermissionExitOutcome(unsigned long code) {
    static constexpr struct {
        unsigned long code;
        const wchar_t* reason;
        bool keepRestore;
    } kCodes[] = {
        {2, L"General Error", false},
        {3, L"Parameters incorrect", false},
        {4, L"Object could not be set", false},
        {5, L"access is denied / call to GetNamedSecurityInfo failed", false},
        {6, L"The SID for a trustee could not be found", false},
        {7, L"permissions specified are invalid", false},
        {8, L"permissions specified are invalid", false},
        {9, L"permissions specified are invalid", false},
        {10, L"permissions specified are invalid", false},
        {11, L"permissions specified are invalid", false},
        {12, L"privilege could not be enabled", true},
        {13, L"privilege could not be disabled", true},
        {20, L"registry path is incorrect", false},
        {22, L"registry key could not be opened", false},
        {23, L"enumeration of registry keys failed", false},
        {99, L"access is denied", false},
    };
    // Exit code 0 means success, raises no notice and keeps the restore line.
    if (code == 0)
        return {L" - Success modifying security permissions", false, true};
    for (const auto& known : kCodes) {
        if (known.code == code)
            return {L" - ERROR: Unable to modify security permissions - return error code: " +
                        std::to_wstring(code) + L" (" + known.reason + L")",
                    true, known.keepRestore};
    }
    // Any other nonzero code, such as 1, raises a notice and drops the restore line.
    return {L" - ERROR: Possible problem modifying security permissions - return error code: " +
                std::to_wstring(code),
            true, false};
}

bool LogTextDeniesAccess(std::wstring_view text) {
    return ContainsNoCase(text, L"ACCESS IS DENIED");
}

std::vector<std::wstring> PermissionUninstallLines(const std::vector<AclItem>& items) {
    std::vector<std::wstring> lines;
    // Only the pass sets a restore, from a verified backup: an item written "ACLWHEN:RESTORE" in the
    // definition records nothing by that.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->restoreCommand.empty())
            lines.push_back(L"ACLCUSTOMLINE:" + it->restoreCommand);
    }
    for (const AclItem& item : items) {
        if (EqualsNoCase(Trim(item.when), L"UNINSTALL") && !Trim(item.customLine).empty())
            lines.push_back(L"ACLCUSTOMLINE:" + item.customLine);
    }
    return lines;
}

} // namespace zev
