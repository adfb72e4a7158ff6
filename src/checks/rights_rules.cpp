/*
 * Decides administrator rights from Settings and SystemInfo alone. The only outside questions go
 * through a WritableProbe and the user-account callback, so the rules can be exercised without the
 * live system. The expected order is ApplyAdministratorRules, then CombineUacState feeding
 * ApplyTreatAdminAsNonAdmin, then DecideInstallMode. Each step writes IsAdmin, ALLOWNONADMIN,
 * ADMINBYNONADMIN or TREATADMINASNONADMIN, which the next step reads. CanInstallWithoutAdmin
 * separately judges whether a standard user's install can proceed.
 */
#include "checks/rights_rules.h"

#include "core/text.h"
#include "system/registry_rules.h"

namespace zev {

bool RunningForStandardUser(const SystemInfo& system) {
    // User names are compared ignoring case. An IsLOAdmin of 2 never counts as a standard user.
    return system.IsLOAdmin == 0 && !EqualsNoCase(system.LoggedOnUser, system.ProcessUser);
}

RightsRefusal ApplyAdministratorRules(Settings& s, SystemInfo& system, bool bypassSwitch, bool diagnosticMode,
                                      const std::function<UserAccountRun()>& prepareUserAccountRun) {
    // The switch is written into the setting, so later code sees the check as bypassed.
    if (bypassSwitch)
        s.BYPASSADMINCHECK = true;
    if (s.BYPASSADMINCHECK) {
        // The contradiction is a fault of the definition, reported even in a diagnostic run.
        if (s.ALLOWNONADMIN == 1)
            return RightsRefusal::Contradiction;
        system.IsAdmin = true;
        system.InstallScope = 1;
        return RightsRefusal::None;
    }
    if (system.PlatformId != 2 && system.OsMajor < 5) {
        // Windows 95, 98 and ME know no rights.
        system.IsLOAdmin = 2;
        system.IsAdmin = true;
        return RightsRefusal::None;
    }
    // On older NT the logged-on user is unknown. IsLOAdmin 2 keeps RunningForStandardUser false.
    if (system.OsMajor < 5) {
        system.LoggedOnUser.clear();
        system.IsLOAdmin = 2;
    }
    const bool forStandardUser = RunningForStandardUser(system);
    // An administrator acting for a standard user loses ALLOWNONADMIN 1, so the ADMINBYNONADMIN
    // rules below decide instead.
    if (s.ALLOWNONADMIN == 1 && system.IsAdmin && forStandardUser)
        s.ALLOWNONADMIN = 0;
    if (s.ALLOWNONADMIN != 0)
        return RightsRefusal::None;

    // A diagnostic run gets None wherever a normal run would be refused.
    const RightsRefusal refuse = diagnosticMode ? RightsRefusal::None : RightsRefusal::AdminRequired;
    if (!system.IsAdmin)
        return refuse;
    if (!forStandardUser) {
        // Mode 1 needs a standard user to act for. When the administrator runs for themselves, it
        // becomes 2.
        if (s.ADMINBYNONADMIN == 1)
            s.ADMINBYNONADMIN = 2;
        return RightsRefusal::None;
    }
    if (s.ADMINBYNONADMIN == 1) {
        // A missing callback counts as NotPossible.
        switch (prepareUserAccountRun ? prepareUserAccountRun() : UserAccountRun::NotPossible) {
        case UserAccountRun::Prepared:
            return RightsRefusal::None;
        case UserAccountRun::RevertFailed:
            return diagnosticMode ? RightsRefusal::None : RightsRefusal::RevertFailed;
        case UserAccountRun::NotPossible:
            // The backup mode takes the place of mode 1, with its own rule.
            s.ADMINBYNONADMIN = s.ADMINBYNONADMINBACKUP;
            break;
        }
    }
    // Mode 0 lets no administrator install for a standard user; 2 and 3 do, each in its own way.
    if (s.ADMINBYNONADMIN != 2 && s.ADMINBYNONADMIN != 3)
        return refuse;
    return RightsRefusal::None;
}

int CombineUacState(int enableLua, int userIsAdmin) {
    // Any input out of range gives -1. Otherwise the result is enableLua × 3 + userIsAdmin.
    // Example: EnableLUA 1 and a failed shell answer (2) give 5, and 2 with 1 gives 7.
    if (enableLua < 0 || enableLua > 2 || userIsAdmin < 0 || userIsAdmin > 2)
        return -1;
    if (enableLua == 2 && userIsAdmin == 2)
        return -1;
    return enableLua * 3 + userIsAdmin;
}

void ApplyTreatAdminAsNonAdmin(Settings& s, SystemInfo& system, int uacState) {
    // States 3, 5 and 6 are EnableLUA on with a "no" or a failed answer, and an unreadable
    // EnableLUA with a "no".
    const bool filteredByUac = uacState == 3 || uacState == 5 || uacState == 6;
    if (s.TREATADMINASNONADMIN && s.ALLOWNONADMIN == 1 && system.OsMajor > 5 && system.IsAdmin &&
        filteredByUac) {
        system.TreatedAsNonAdmin = true;
        system.IsAdmin = false;
        return;
    }
    // The setting is cleared so that later code never sees it active when it did not apply.
    s.TREATADMINASNONADMIN = false;
}

void DecideInstallMode(const Settings& s, SystemInfo& system) {
    // A mode already recorded is kept. A non-administrator without ALLOWNONADMIN 1 is left at 0.
    // Example: an administrator running for a standard user under ADMINBYNONADMIN 3 records 3.
    if (system.UsedInstallMode == 0) {
        if (!system.IsAdmin && s.ALLOWNONADMIN == 1)
            system.UsedInstallMode = system.TreatedAsNonAdmin ? 102 : 101;
        else if (system.IsAdmin)
            system.UsedInstallMode = RunningForStandardUser(system) ? s.ADMINBYNONADMIN : 100;
    }
    if (system.IsAdmin)
        system.InstallScope = 1;
}

namespace {

std::wstring ParentFolder(const std::wstring& path) {
    // "C:\App\x.dll" gives "C:\App". A path without a backslash gives an empty string.
    const std::size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// True as soon as one statement's key lies under any root other than HKEY_CURRENT_USER.
bool OutsideCurrentUser(const std::vector<RegistryStatement>& statements) {
    for (const RegistryStatement& statement : statements) {
        if (SplitRegistryRoot(statement.key).root != RegistryRoot::CurrentUser)
            return true;
    }
    return false;
}

} // namespace

// Returns the default verdict (not possible) at the first condition that fails. baseFolder may
// already be filled in that case.
StandardUserVerdict CanInstallWithoutAdmin(const Settings& s, const SystemInfo& system,
                                           const std::wstring& packageType, const StandardUserFacts& facts,
                                           WritableProbe& probe) {
    StandardUserVerdict verdict;
    // Windows NT 4.0 is always refused.
    if (system.PlatformId == 2 && system.OsMajor == 4 && system.OsMinor == 0)
        return verdict;
    if (facts.needsAdminFolders || facts.downloaderNeedsTransferControl)
        return verdict;
    // Program Files is preferred when it is writable. Otherwise the user's data folder is used,
    // and with neither available the install is refused.
    if (!facts.programFilesFolder.empty() && probe.IsFolderWritable(facts.programFilesFolder))
        verdict.baseFolder = facts.programFilesFolder;
    else if (!facts.userAppDataFolder.empty())
        verdict.baseFolder = facts.userAppDataFolder;
    else
        return verdict;

    const bool upgrades = packageType == L"ApplicationWithUpgradeSupport" || packageType == L"UpgradeOnly" ||
                          packageType == L"Patch";
    if (upgrades && facts.earlierFound) {
        const int mode = facts.earlierInstallMode;
        const bool sameUser = EqualsNoCase(facts.earlierInstalledUnderUser, system.ProcessUser);
        // An administrator's install (100) for another user is ignored. The same user's mode 100
        // refuses, as do modes 1 to 3. Any other mode needs the earlier folder to be writable.
        if (mode == 100 && !sameUser) {
            verdict.ignoreEarlierInstall = true;
        } else {
            if (mode == 1 || mode == 2 || mode == 3 || mode == 100)
                return verdict;
            if (!probe.IsFolderWritable(facts.earlierFolder))
                return verdict;
        }
    }
    for (const InstallEntry& entry : s.InstallEntries) {
        // Targets under <PROGRAMFOLDER> are skipped. Every other target's parent folder must exist
        // in the path and be writable.
        if (ContainsNoCase(entry.target, L"<PROGRAMFOLDER>"))
            continue;
        const std::wstring folder = ParentFolder(entry.target);
        if (folder.empty() || !probe.IsFolderWritable(folder))
            return verdict;
    }
    const RegistryStatementLists& r = s.Registry;
    // One registry statement outside HKEY_CURRENT_USER, in any of the four lists, refuses the
    // install.
    if (OutsideCurrentUser(r.CreateKeyList) || OutsideCurrentUser(r.DeleteKeyList) ||
        OutsideCurrentUser(r.DeleteValueList) || OutsideCurrentUser(r.SetKeyValueList))
        return verdict;
    verdict.possible = true;
    return verdict;
}

} // namespace zev
