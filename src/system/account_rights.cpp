/*
 * Maps a right or privilege name written in any letter case onto its spelling in a fixed table of
 * known account rights. It compares the name against each table entry in turn, ignoring case, and
 * returns the first match. A name that matches no entry comes back exactly as given, so the
 * function never rejects input.
 */
#include "system/account_rights.h"

#include "core/text.h"

namespace zev {

std::wstring NormalizeRightName(std::wstring_view right) {
    // The table's spellings are the ones returned, so the letter case of each entry is the result
    // a caller sees; order matters only in that the first case-insensitive match wins.
    static constexpr const wchar_t* kRights[] = {
        L"SeAssignPrimaryTokenPrivilege",
        L"SeAuditPrivilege",
        L"SeBackupPrivilege",
        L"SeBatchLogonRight",
        L"SeChangeNotifyPrivilege",
        L"SeCreateGlobalPrivilege",
        L"SeCreatePagefilePrivilege",
        L"SeCreatePermanentPrivilege",
        L"SeCreateSymbolicLinkPrivilege",
        L"SeCreateTokenPrivilege",
        L"SeDebugPrivilege",
        L"SeDenyBatchLogonRight",
        L"SeDenyInteractiveLogonRight",
        L"SeDenyNetworkLogonRight",
        L"SeDenyServiceLogonRight",
        L"SeImpersonatePrivilege",
        L"SeIncreaseBasePriorityPrivilege",
        L"SeIncreaseQuotaPrivilege",
        L"SeIncreaseWorkingSetPrivilege",
        L"SeInteractiveLogonRight",
        L"SeLoadDriverPrivilege",
        L"SeLockMemoryPrivilege",
        L"SeMachineAccountPrivilege",
        L"SeManageVolumePrivilege",
        L"SeNetworkLogonRight",
        L"SeProfileSingleProcessPrivilege",
        L"SeRelabelPrivilege",
        L"SeRemoteShutdownPrivilege",
        L"SeRestorePrivilege",
        L"SeSecurityPrivilege",
        L"SeServiceLogonRight",
        L"SeShutdownPrivilege",
        L"SeSystemEnvironmentPrivilege",
        L"SeSystemProfilePrivilege",
        L"SeSystemtimePrivilege",
        L"SeTakeOwnershipPrivilege",
        L"SeTcbPrivilege",
        L"SeTimeZonePrivilege",
        L"SeTrustedCredManAccessPrivilege",
        L"SeUndockPrivilege",
        L"SeUnsolicitedInputPrivilege",
    };
    // For example, "sedebugprivilege" matches "SeDebugPrivilege" and that table spelling is
    // returned.
    for (const wchar_t* known : kRights) {
        if (EqualsNoCase(right, known))
            return known;
    }
    // An empty or unknown name matches nothing and is copied back unchanged.
    return std::wstring(right);
}

} // namespace zev
